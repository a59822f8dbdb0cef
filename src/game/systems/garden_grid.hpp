#pragma once

#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace Corvale {
class GameObject;
}

namespace Corvale::game {

class GardenComponent;
class GardenSystem;

// Where a grid cell lies: its quadrant and its place within the quadrant.
struct GardenCell {
  Corner quadrant = Corner::unknown;
  Corner place = Corner::unknown;
  friend bool operator==(const GardenCell&, const GardenCell&) = default;
};

// The one tile -> (quadrant, place) routine, shared by the grid building, the click
// and the cursor's hint. Quadrant by the integer halves of the row and column counts,
// place by the remainders of column and row divided by 3 (rules fixed to the 5 x 5
// garden; path cells get a cell too, which the callers never ask for).
GardenCell cell_corners(int32_t rows, int32_t columns, int32_t column, int32_t row);
GardenCell cell_corners(const GardenComponent& garden, int32_t column, int32_t row);

// A cell on the middle row or column of an odd grid: no soil there.
bool is_path_cell(const GardenComponent& garden, int32_t column, int32_t row);

// The world position of a cell's tile: its top corner.
Vector2D cell_position(const GardenComponent& garden, int32_t column, int32_t row);

// The cell under a position, or (-1, -1): outside the grid, on index 2, or where the
// geometry gives no finite answer (scale or spread 0, a NaN or huge position).
std::pair<int32_t, int32_t> cell_under(const GardenComponent& garden, Vector2D position);

// What a position means to the player: the cell, its corners, and the tile filed there
// when the cell lies in the active quadrant. Nothing is added to the tile map.
struct GardenHit {
  int32_t column = -1;
  int32_t row = -1;
  std::optional<GardenCell> cell;
  bool in_active_quadrant = false;
  std::shared_ptr<GameObject> tile;
};
GardenHit garden_hit(const GardenSystem& system, const GardenComponent& garden, Vector2D position);

}  // namespace Corvale::game
