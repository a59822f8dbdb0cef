#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/vector2d.hpp"

#include <string>

namespace Corvale {

// Makes a UI object a slider knob that controls a named value.
class SliderComponent : public Type<Component, SliderComponent> {
 public:
  static constexpr const char* type_key_text = "slider";
  static const Schema schema;

  // Where the knob stands for its value: origin + range × (2v − 1) per axis, kept
  // within ±range of the origin.
  Vector2D knob_position() const;

  // Half the knob's travel per axis; 0 fixes the knob on that axis.
  Vector2D range;
  // The value controlled (an audio parameter's name).
  std::string axis;
  // Per axis: 0 at one end, 0.5 in the middle, 1 at the other end.
  Vector2D value;
  // The knob's middle, taken from its transform the first time it subscribes.
  Vector2D origin;
  bool origin_set = false;
};

}  // namespace Corvale
