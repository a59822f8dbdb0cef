#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"

#include <cstdint>

namespace Corvale {

// The playback state of the entity's sprite sheet; the animation system steps it.
class AnimationComponent : public Type<Component, AnimationComponent> {
 public:
  static constexpr const char* type_key_text = "animation";
  static const Schema schema;

  int32_t currentFrame = 0;
  // Carried along; the animation step does not pause for it.
  bool isAnimating = false;
  // Remove the entity when the animation steps onto frame 0.
  bool deleteWhenDone = false;
  bool reverse = false;
};

}  // namespace Corvale
