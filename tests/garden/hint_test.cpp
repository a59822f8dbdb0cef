/*
 * Checks what a cursor update does to the garden: it marks the tile under the pointer as hovered
 * and shows the harvestable icon when that tile is ripe. A table runs through quadrants, plant
 * stages, hidden scenes and positions off the soil, and two more tests take away the scene or a
 * filing slot. The lookup must leave the tile map as it was.
 */
#include "garden/garden_fixture.hpp"

#include "components/transform_component.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using game::Corner;

// One cursor position with the garden's state and the expected result. A hovered tile needs both
// scenes shown and a soil cell in the active quadrant; harvestable needs a ripe plant on it as
// well.
struct HintRow {
  const char* what;
  bool garden_shown;
  bool interface_shown;
  int column;  // -1: off the grid
  int row;
  Corner active;
  int stage;  // of the pumpkin on the cell's tile (3 is ripe); -1 not planted
  // What follows: the hovered tile's number (-1 none) and "harvestable".
  int hovered;
  bool harvestable;
};

// Expected numbers are column * 5 + row: cell (1, 1) is 6 and cell (4, 0) is 20.
const std::vector<HintRow> hint_rows = {
    {"ripe in the active quadrant", true, true, 1, 1, Corner::cornerNorth, 3, 6, true},
    {"growing in the active quadrant", true, true, 1, 1, Corner::cornerNorth, 1, 6, false},
    {"an empty tile", true, true, 1, 1, Corner::cornerNorth, -1, 6, false},
    {"ripe in another quadrant", true, true, 1, 1, Corner::cornerEast, 3, -1, false},
    {"ripe in the east quadrant", true, true, 4, 0, Corner::cornerEast, 3, 20, true},
    {"no active corner yet", true, true, 1, 1, Corner::unknown, 3, -1, false},
    {"the interface hidden", true, false, 1, 1, Corner::cornerNorth, 3, -1, false},
    {"the garden hidden", false, true, 1, 1, Corner::cornerNorth, 3, -1, false},
    {"a path cell", true, true, 2, 1, Corner::cornerNorth, 3, -1, false},
    {"off the grid", true, true, -1, -1, Corner::cornerNorth, 3, -1, false},
};

using HintTest = GardenTest;

TEST_F(HintTest, TheCursorMarksTheTileUnderItAndShowsWhenItIsRipe) {
  auto cursor = lookup::game_object("cursor")->get_component<TransformComponent>();
  for (const HintRow& row : hint_rows) {
    SCOPED_TRACE(row.what);
    // Both scenes are shown again first, because an earlier row may have hidden them; this row's
    // own visibility is set after the planting.
    lookup::scene("level_garden")->set_active(true);
    lookup::scene("level_garden_ui")->set_active(true);
    for (const auto& [quadrant, places] : garden_->tiles) {
      for (const auto& [place, object] : places) {
        dirt_of(object)->hovered = false;
        plants_->harvest(object);
      }
    }
    // Drops the events of the harvests above, which just empty the tiles.
    events_->queue.clear();
    garden_->active_corner = row.active;
    if (row.column >= 0 && row.stage >= 0) {
      auto target = tile(row.column * 5 + row.row);
      // The path cell (2, 1) is tile 11 and has no dirt, so nothing is sown there despite its
      // stage 3.
      if (dirt_of(target)) sow(target, "pumpkin_plant", row.stage);
    }
    // Shown before: the rows that must take it away do.
    cursor_->add_icon_state(CursorIconState::harvestable);
    lookup::scene("level_garden")->set_active(row.garden_shown);
    lookup::scene("level_garden_ui")->set_active(row.interface_shown);
    cursor->position = row.column >= 0 ? cell_centre(row.column, row.row) : Vector2D(3.0f, 3.0f);
    // A full copy of the nested map, so that even an empty slot added by the lookup shows up as a
    // difference.
    const auto filed = garden_->tiles;

    cursor_->update(0.0f);

    int hovered = -1;
    for (const auto& [quadrant, places] : garden_->tiles) {
      for (const auto& [place, object] : places) {
        if (dirt_of(object)->hovered) {
          EXPECT_EQ(hovered, -1) << "one tile at most";
          hovered = dirt_of(object)->column * 5 + dirt_of(object)->row;
        }
      }
    }
    EXPECT_EQ(hovered, row.hovered);
    EXPECT_EQ(cursor_->icon_states.count(CursorIconState::harvestable) != 0, row.harvestable);
    EXPECT_EQ(garden_->tiles, filed) << "looked up without adding entries";
  }
}

// A missing scene differs from a hidden one: the table expects a hidden garden to take the icon
// away, while here it stays.
TEST_F(HintTest, WithoutTheGardenSceneTheHintLeavesTheIconAlone) {
  lookup::registry("entity")->remove("level_garden");
  cursor_->add_icon_state(CursorIconState::harvestable);
  lookup::game_object("cursor")->get_component<TransformComponent>()->position = cell_centre(1, 1);
  cursor_->update(0.0f);
  EXPECT_EQ(cursor_->icon_states.count(CursorIconState::harvestable), 1u);
}

// Cell (1, 1) is the south place of the north quadrant. With that slot erased, the update must
// clear the icon and must not create the slot again, as operator[] would.
TEST_F(HintTest, AMissingFilingSlotIsNotAdded) {
  garden_->active_corner = Corner::cornerNorth;
  garden_->tiles[Corner::cornerNorth].erase(Corner::cornerSouth);
  cursor_->add_icon_state(CursorIconState::harvestable);
  lookup::game_object("cursor")->get_component<TransformComponent>()->position = cell_centre(1, 1);
  cursor_->update(0.0f);
  EXPECT_EQ(garden_->tiles.at(Corner::cornerNorth).count(Corner::cornerSouth), 0u);
  EXPECT_EQ(cursor_->icon_states.count(CursorIconState::harvestable), 0u);
}

}  // namespace
}  // namespace Corvale::testing
