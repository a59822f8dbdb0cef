#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/vector2d.hpp"

namespace Corvale {

// Where an entity stands and how much it follows its scene's camera.
class TransformComponent : public Type<Component, TransformComponent> {
 public:
  static constexpr const char* type_key_text = "transform";
  static const Schema schema;

  // World units: the window height spans 1.0, the origin is the window's centre, y up.
  Vector2D position;
  // Parallax: the share of the scene's camera offset (and shake) the picture moves by.
  float p = 0.0f;
  // Degrees.
  float r = 0.0f;
};

}  // namespace Corvale
