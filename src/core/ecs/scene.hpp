#pragma once

#include "core/ecs/entity.hpp"
#include "core/ecs/type.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <memory>

namespace Corvale {

// A root of the entity tree, drawn at its layer with its camera offset.
class Scene : public Type<Entity, Scene> {
 public:
  static constexpr const char* type_key_text = "scene";
  static const Schema schema;

  // A scene never takes a parent.
  bool assign_parent(std::shared_ptr<Entity> new_parent) override;

  Vector2D camera_offset;
  int32_t layer = 0;
};

}  // namespace Corvale
