/*
 * Converts between grid cells and world positions on a diamond-shaped layout. cell_position
 * projects a cell, cell_under inverts that projection, and cell_corners sorts a cell into a
 * quadrant and a place. garden_hit chains the last two and adds the tile filed in the garden
 * system.
 */
#include "game/systems/garden_grid.hpp"

#include "game/components/garden_component.hpp"
#include "game/systems/garden_system.hpp"

#include <cmath>

namespace Corvale::game {

GardenCell cell_corners(int32_t rows, int32_t columns, int32_t column, int32_t row) {
  // With 5 rows and columns both halves are 2, so column 3, row 1 lies in quadrant cornerEast.
  const int32_t half_rows = rows / 2;
  const int32_t half_columns = columns / 2;
  GardenCell cell;
  if (row < half_rows) {
    cell.quadrant = column < half_columns ? Corner::cornerNorth : Corner::cornerEast;
  } else {
    cell.quadrant = column < half_columns ? Corner::cornerWest : Corner::cornerSouth;
  }
  // Columns 0 and 3 come first in their quadrants, 1 and 4 second. Column 3, row 1 is thus a first
  // column but not a first row, which gives place cornerWest.
  const bool first_column = column % 3 == 0;
  const bool first_row = row % 3 == 0;
  if (first_column) {
    cell.place = first_row ? Corner::cornerNorth : Corner::cornerWest;
  } else {
    cell.place = first_row ? Corner::cornerEast : Corner::cornerSouth;
  }
  return cell;
}

GardenCell cell_corners(const GardenComponent& garden, int32_t column, int32_t row) {
  return cell_corners(garden.rows, garden.columns, column, row);
}

bool is_path_cell(const GardenComponent& garden, int32_t column, int32_t row) {
  return (garden.columns % 2 != 0 && column == garden.columns / 2) || (garden.rows % 2 != 0 && row == garden.rows / 2);
}

Vector2D cell_position(const GardenComponent& garden, int32_t column, int32_t row) {
  const float c = static_cast<float>(column);
  const float r = static_cast<float>(row);
  // A higher column moves right and down, a higher row left and down.
  return Vector2D((c - r) * garden.scale * garden.spread.x + garden.offset.x,
                  -(c + r) * garden.scale * garden.spread.y + garden.offset.y);
}

std::pair<int32_t, int32_t> cell_under(const GardenComponent& garden, Vector2D position) {
  constexpr std::pair<int32_t, int32_t> none{-1, -1};
  // Undoes cell_position: u is column minus row and v is minus their sum. For column 3, row 1, u =
  // 2 and v = -4, so (2 + 4) / 2 = 3 and (-2 + 4) / 2 = 1. Points inside the tile give fractions,
  // which floor brings back to its cell.
  const float u = (position.x - garden.offset.x) / (garden.scale * garden.spread.x);
  const float v = (position.y - garden.offset.y) / (garden.scale * garden.spread.y);
  const float column = std::floor((u - v) * 0.5f);
  const float row = std::floor((-u - v) * 0.5f);
  // Decided in floats: converting an infinity, a NaN or a value beyond 32 bits to an
  // integer is undefined.
  if (!std::isfinite(column) || !std::isfinite(row)) return none;
  if (column < 0.0f || row < 0.0f) return none;
  if (column >= static_cast<float>(garden.columns) || row >= static_cast<float>(garden.rows)) return none;
  const auto c = static_cast<int32_t>(column);
  const auto r = static_cast<int32_t>(row);
  if (c == 2 || r == 2) return none;
  return {c, r};
}

GardenHit garden_hit(const GardenSystem& system, const GardenComponent& garden, Vector2D position) {
  GardenHit hit;
  std::tie(hit.column, hit.row) = cell_under(garden, position);
  if (hit.column == -1 || hit.row == -1) return hit;
  hit.cell = cell_corners(garden, hit.column, hit.row);
  hit.in_active_quadrant = hit.cell->quadrant == system.active_corner;
  // Outside the active quadrant the tile stays null, though the cell and its corners are filled
  // in.
  if (hit.in_active_quadrant) hit.tile = system.tile_in(hit.cell->quadrant, hit.cell->place);
  return hit;
}

}  // namespace Corvale::game
