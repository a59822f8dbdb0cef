#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>

namespace Corvale::game {

// The size and geometry of the garden grid, on the garden object "center_grid". One
// column step moves a tile by (scale * spread.x, -scale * spread.y), one row step by
// (-scale * spread.x, -scale * spread.y); offset is where column 0, row 0 stands.
class GardenComponent : public Type<Component, GardenComponent> {
 public:
  static constexpr const char* type_key_text = "garden";
  // "columns", "offset", "rows", "scale", "spread".
  static const Schema schema;

  // A grid with tiles whose steps are 0 puts every tile on one point, where no click
  // finds any: that is warned, key by key.
  void on_extract(const json::Value& value) override;

  int32_t rows = 0;
  int32_t columns = 0;
  float scale = 0.0f;
  Vector2D offset;
  Vector2D spread;
};

}  // namespace Corvale::game
