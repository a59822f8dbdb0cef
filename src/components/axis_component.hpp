#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

namespace Corvale {

// An input axis; the input system writes its position when the component itself is
// subscribed.
class AxisComponent : public Type<Component, AxisComponent> {
 public:
  static constexpr const char* type_key_text = "axis";
  static const Schema schema;

  Axis axis = Axis::unknown;
  // Nothing writes or reads it.
  Vector2D delta;
  // Of the last axis event.
  Vector2D position;
};

}  // namespace Corvale
