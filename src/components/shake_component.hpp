#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/vector2d.hpp"

namespace Corvale {

// A scene's screen shake: an intensity that can move towards a target, a noise
// frequency and the largest displacement.
class ShakeComponent : public Type<Component, ShakeComponent> {
 public:
  static constexpr const char* type_key_text = "shake";
  static const Schema schema;

  // One render-system step: trauma towards target (without passing it) while decay
  // is set, kept within 0 to 1; the noise coordinate always advances.
  void advance(float step);

  // The displacement grows with its square.
  float trauma = 0.0f;
  // Advance of the noise coordinate per second.
  float frequency = 0.0f;
  // Change of trauma towards target per second.
  float decay_rate = 0.0f;
  float target = 0.0f;
  bool decay = false;
  // Largest displacement along x and y.
  Vector2D radius;
  // Noise coordinate.
  float seed = 0.0f;
};

}  // namespace Corvale
