#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"

#include <string>

namespace Corvale {

// A game object to walk to and the speed of the walk; the movement system walks it.
class MovementTargetComponent : public Type<Component, MovementTargetComponent> {
 public:
  static constexpr const char* type_key_text = "movement_target";
  static const Schema schema;

  // World units per second.
  float initialMoveSpeed = 0.0f;
  // Carried along; the walk does not use it.
  float acceleration = 0.0f;
  // Empty: no walk. Cleared on arrival.
  std::string targetPosition;
};

}  // namespace Corvale
