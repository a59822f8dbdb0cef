/*
 * Checks the garden's 5x5 tile grid on the garden that the shared fixture sets up. Two tables hold
 * the expected layout, and the first tests compare it with the tile map, the objects' components
 * and the lookup from a position back to a cell. Later tests rebuild the grid, read and write its
 * components as JSON, and reset the garden inside and outside the tutorial. Triggered events wait
 * in a queue until deliver() runs, so their results are read after that call.
 */
#include "garden/garden_fixture.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/registry.hpp"
#include "game/systems/garden_grid.hpp"
#include "game/systems/special_patterns.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace Corvale::testing {
namespace {

using game::Corner;

// One expected soil tile. The number is column * 5 + row, so cell (3, 1) is tile 16. The quadrant
// is a 2x2 block of the garden and the place is the tile's position inside that block; both use
// the same four corners.
struct TileRow {
  int number;
  int column;
  int row;
  Corner quadrant;
  Corner place;
};

// The sixteen soil tiles of a 5x5 garden: creation number, cell, quadrant, place.
const std::vector<TileRow> soil_tiles = {
    {0, 0, 0, Corner::cornerNorth, Corner::cornerNorth},  {5, 1, 0, Corner::cornerNorth, Corner::cornerEast},
    {6, 1, 1, Corner::cornerNorth, Corner::cornerSouth},  {1, 0, 1, Corner::cornerNorth, Corner::cornerWest},
    {15, 3, 0, Corner::cornerEast, Corner::cornerNorth},  {20, 4, 0, Corner::cornerEast, Corner::cornerEast},
    {21, 4, 1, Corner::cornerEast, Corner::cornerSouth},  {16, 3, 1, Corner::cornerEast, Corner::cornerWest},
    {18, 3, 3, Corner::cornerSouth, Corner::cornerNorth}, {23, 4, 3, Corner::cornerSouth, Corner::cornerEast},
    {24, 4, 4, Corner::cornerSouth, Corner::cornerSouth}, {19, 3, 4, Corner::cornerSouth, Corner::cornerWest},
    {3, 0, 3, Corner::cornerWest, Corner::cornerNorth},   {8, 1, 3, Corner::cornerWest, Corner::cornerEast},
    {9, 1, 4, Corner::cornerWest, Corner::cornerSouth},   {4, 0, 4, Corner::cornerWest, Corner::cornerWest},
};

// The cells with column 2 or row 2, which separate the quadrants: 2 is (0, 2), 12 is the crossing
// at (2, 2), 22 is (4, 2).
const std::vector<int> path_tiles = {2, 7, 10, 11, 12, 13, 14, 17, 22};

using GridTest = GardenTest;

TEST_F(GridTest, EverySoilTileIsNamedPlacedAndFiledByQuadrantAndPlace) {
  ASSERT_TRUE(layout_);
  int filed = 0;
  // The total rules out extra entries; the loop below then shows that each expected tile is among
  // the sixteen.
  for (const auto& [quadrant, places] : garden_->tiles) filed += static_cast<int>(places.size());
  EXPECT_EQ(filed, 16);
  for (const TileRow& row : soil_tiles) {
    SCOPED_TRACE(row.number);
    auto object = tile(row.number);
    ASSERT_TRUE(object);
    EXPECT_EQ(tile(row.quadrant, row.place), object);
    auto dirt = dirt_of(object);
    ASSERT_TRUE(dirt);
    EXPECT_EQ(dirt->column, row.column);
    EXPECT_EQ(dirt->row, row.row);
    EXPECT_EQ(dirt->quadrant, row.quadrant);
    EXPECT_EQ(dirt->corner, row.place);
    // The one routine that grid, click and hint share.
    EXPECT_EQ(game::cell_corners(*layout_, row.column, row.row), (game::GardenCell{row.quadrant, row.place}));
    const Vector2D position = object->get_component<TransformComponent>()->position;
    // A column step goes right and down, a row step left and down. Tile 20 at (4, 0) gives (0.5,
    // 0.0), tile 6 at (1, 1) gives (0.0, 0.125). The factors are powers of two, so these floats
    // are exact.
    EXPECT_EQ(position, Vector2D((row.column - row.row) * 0.125f, -(row.column + row.row) * 0.0625f + 0.25f));
    // A tile's own position gives exactly its cell; so does the middle of its diamond.
    EXPECT_EQ(game::GardenSystem::tile_at(layout_, position), std::make_pair(row.column, row.row));
    EXPECT_EQ(game::GardenSystem::tile_at(layout_, cell_centre(row.column, row.row)),
              std::make_pair(row.column, row.row));
    EXPECT_EQ(object->get_parent().lock(), lookup::scene("level_garden"));
    EXPECT_TRUE(garden_->subscribers.count(object));
    EXPECT_TRUE(plants_->subscribers.count(object));
  }
}

// A path cell has an object with a sprite sheet and a garden subscription but no dirt or plant, so
// code that walks all 25 numbers must check for dirt first. Its own position still gives (-1, -1).
TEST_F(GridTest, PathCellsStandInTheGridWithoutSoil) {
  for (int number : path_tiles) {
    SCOPED_TRACE(number);
    auto object = tile(number);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->has_component<SpriteComponent>());
    EXPECT_FALSE(object->has_component<game::PlantComponent>());
    EXPECT_FALSE(object->has_component<game::DirtComponent>());
    EXPECT_TRUE(object->has_component<SpriteSheetComponent>());
    EXPECT_TRUE(garden_->subscribers.count(object));
    const Vector2D position = object->get_component<TransformComponent>()->position;
    EXPECT_EQ(game::GardenSystem::tile_at(layout_, position), std::make_pair(-1, -1));
  }
}

// tile_at must answer (-1, -1) for each layout or position from which no soil cell follows.
TEST_F(GridTest, NoTileWhereTheGeometryGivesNoCell) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float scale;
    Vector2D spread;
    Vector2D position;
  };
  // A cell step is scale * spread, here 0.125 across and 0.0625 down; the first four rows make at
  // least one of them 0. "spread 0" sits on the grid's origin (0, 0.25), where dividing the offset
  // by the step would be 0 / 0, a NaN. NaN, infinity and 1e30 matter because converting them to
  // int is undefined in C++. The last two rows are path cells.
  const Case cases[] = {
      {"scale 0", 0.0f, {1.0f, 0.5f}, {0.0f, 0.2f}},
      {"spread x 0", 0.125f, {0.0f, 0.5f}, {0.0f, 0.2f}},
      {"spread y 0", 0.125f, {1.0f, 0.0f}, {0.01f, 0.2f}},
      {"spread 0", 0.125f, {0.0f, 0.0f}, {0.0f, 0.25f}},
      {"NaN x", 0.125f, {1.0f, 0.5f}, {nan, 0.2f}},
      {"NaN y", 0.125f, {1.0f, 0.5f}, {0.0f, nan}},
      {"infinite", 0.125f, {1.0f, 0.5f}, {inf, -inf}},
      {"1e30", 0.125f, {1.0f, 0.5f}, {1e30f, 1e30f}},
      {"-1e30", 0.125f, {1.0f, 0.5f}, {-1e30f, -1e30f}},
      {"1e30 below", 0.125f, {1.0f, 0.5f}, {0.0f, -1e30f}},
      {"left of the grid", 0.125f, {1.0f, 0.5f}, {-0.6f, -0.1f}},
      {"above the grid", 0.125f, {1.0f, 0.5f}, {0.0f, 0.3f}},
      {"middle row", 0.125f, {1.0f, 0.5f}, game::cell_position(*layout_, 0, 2)},
      {"middle column", 0.125f, {1.0f, 0.5f}, game::cell_position(*layout_, 2, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy for each case keeps the changed scale and spread out of the fixture's layout.
    auto garden = std::make_shared<game::GardenComponent>(*layout_);
    garden->scale = c.scale;
    garden->spread = c.spread;
    EXPECT_EQ(game::GardenSystem::tile_at(garden, c.position), std::make_pair(-1, -1));
  }
  EXPECT_EQ(game::GardenSystem::tile_at(nullptr, Vector2D()), std::make_pair(-1, -1));
}

// A tile name is "plant_" followed by digits and nothing else. A looser match in initialize()
// would delete the inventory buttons along with the tiles.
TEST_F(GridTest, StartUpRemovesOnlyTheTilesOwnObjects) {
  for (const char* name : {"plant_x", "my_plant_1", "plant_", "plant_12b", "starfruit_plant_inventory_button"}) {
    Engine::create<GameObject>(name);
  }
  garden_->initialize();
  for (int number = 0; number < 25; ++number) EXPECT_FALSE(tile(number)) << number;
  for (const char* kept : {"pumpkin_plant_inventory_button", "starfruit_plant_inventory_button", "plant_x",
                           "my_plant_1", "plant_", "plant_12b", "center_grid"}) {
    EXPECT_TRUE(lookup::game_object(kept)) << kept;
  }
  EXPECT_TRUE(game::is_tile_name("plant_0"));
  EXPECT_TRUE(game::is_tile_name("plant_24"));
  EXPECT_FALSE(game::is_tile_name("plant_"));
  EXPECT_FALSE(game::is_tile_name("pumpkin_plant_inventory_button"));
  EXPECT_FALSE(game::is_tile_name("xplant_3"));
}

// Taking the grid out and putting it back must find the object of tile 6 again, not make a second
// one, and its filing slot must still hold it.
TEST_F(GridTest, ASecondBuildingReusesTheTiles) {
  auto before = tile(6);
  garden_->unsubscribe(grid_);
  garden_->subscribe(grid_);
  EXPECT_EQ(tile(6), before);
  EXPECT_EQ(tile(Corner::cornerNorth, Corner::cornerSouth), before);
}

TEST_F(GridTest, AGardenWithoutDataBuildsNothing) {
  auto bare = Engine::create<GameObject>("bare_grid").lock();
  bare->add_component(Engine::create<game::GardenComponent>().lock());
  // A copy, since the map itself is what subscribe() could change.
  const auto before = garden_->tiles;
  garden_->subscribe(bare);
  EXPECT_EQ(garden_->tiles, before);
}

// The grid components: the dirt's corner names, the garden's difference writing, the stages.
TEST_F(GridTest, GardenComponentsReadAndWriteTheirKeys) {
  auto read_dirt = [](const char* data) {
    const json::Document entry = json::parse(std::string(R"({"class":"component","type":"dirt","data":)") + data + "}");
    return Engine::create_from_json<game::DirtComponent>(entry).lock();
  };
  EXPECT_EQ(read_dirt(R"({"quadrant":"cornerEast"})")->quadrant, Corner::cornerEast);
  // Names are matched by case, and a number or null is no name; the field then stays
  // Corner::unknown.
  for (const char* kept : {R"({"quadrant":"CornerEast"})", R"({"quadrant":3})", R"({"quadrant":null})"}) {
    EXPECT_EQ(read_dirt(kept)->quadrant, Corner::unknown) << kept;
  }
  auto dirt = read_dirt(R"({"corner":"unknown","hydration":0.5})");
  EXPECT_EQ(dirt->corner, Corner::unknown);
  // No corner name belongs to this value, so it is written as "unknown".
  dirt->corner = static_cast<Corner>(7);
  json::Tokens tokens;
  lookup::registry("component")->serialize(tokens, dirt, true);
  EXPECT_THAT(join_tokens(tokens), ::testing::HasSubstr(R"("corner":"unknown")"));

  // Each array element yields a stage, even the bare 7, so later stages keep their index. A
  // missing key or one of the wrong type takes the default: frame 0, duration 1, hydration 0.
  const json::Document growth = json::parse(R"({"class":"component","type":"plant","data":{"growth_stages":[
      {"duration": 4}, {"texture_frame": "3"}, 7, {"texture_frame": 4294967295, "hydration_requirement": 0.25}]}})");
  auto plant = Engine::create_from_json<game::PlantComponent>(growth).lock();
  ASSERT_EQ(plant->growth_stages.size(), 4u);
  EXPECT_EQ(plant->growth_stages[0], (game::GrowthStage{0, 4.0f, 0.0f}));
  EXPECT_EQ(plant->growth_stages[1], (game::GrowthStage{0, 1.0f, 0.0f}));
  EXPECT_EQ(plant->growth_stages[2], (game::GrowthStage{0, 1.0f, 0.0f}));
  // 4294967295 is 2^32 - 1, which becomes -1 as a signed 32-bit int.
  EXPECT_EQ(plant->growth_stages[3], (game::GrowthStage{-1, 1.0f, 0.25f}));
  json::Tokens stage;
  json::write(stage, game::GrowthStage{2, 5.0f, 0.3f});
  EXPECT_EQ(join_tokens(stage), R"({"texture_frame":2,"duration":5.000000,"hydration_requirement":0.300000})");
}

// Reads a map keyed by corner names. A single number fills both coordinates, so 0.2 becomes (0.2,
// 0.2). Keys that name no corner share the Corner::unknown entry: the first sets x to 1, the
// second sets y to 2 and leaves x alone.
TEST_F(GridTest, CornerMapsReadNamesAndFileOthersUnderUnknown) {
  const json::Document entry = json::parse(R"({"class":"system","type":"garden","name":"other_garden","data":{
      "rain_locations": {"cornerNorth": {"x": -0.3, "y": 0.1}, "cornerSouth": 0.2, "!cornerEast": {"x": 1}, "west": {"y": 2}}}})");
  auto other = Engine::create_from_json<game::GardenSystem>(entry).lock();
  ASSERT_TRUE(other);
  EXPECT_EQ(other->rain_locations.at(Corner::cornerNorth), Vector2D(-0.3f, 0.1f));
  EXPECT_EQ(other->rain_locations.at(Corner::cornerSouth), Vector2D(0.2f, 0.2f));
  EXPECT_EQ(other->rain_locations.at(Corner::unknown), Vector2D(1.0f, 2.0f)) << "both unknown names, merged";
  EXPECT_EQ(other->rain_locations.count(Corner::cornerEast), 0u);
  EXPECT_TRUE(other->tutorial);
  EXPECT_EQ(other->active_corner, Corner::unknown);
}

// In the tutorial, a reset clears what was sown and then plants three fixed tiles. The watered
// starfruit in the south is there to show the clearing.
TEST_F(GridTest, ResetInTheTutorialPlantsTheTutorialSeeds) {
  sow(tile(Corner::cornerSouth, Corner::cornerSouth), "starfruit_plant", 1);
  dirt_of(tile(Corner::cornerSouth, Corner::cornerSouth))->hydration = 0.7f;
  garden_->reset_garden();
  int planted = 0;
  for (const TileRow& row : soil_tiles) planted += dirt_of(tile(row.number))->planted ? 1 : 0;
  EXPECT_EQ(planted, 3);
  auto east = tile(Corner::cornerEast, Corner::cornerEast);
  auto west = tile(Corner::cornerEast, Corner::cornerWest);
  auto north = tile(Corner::cornerNorth, Corner::cornerNorth);
  EXPECT_TRUE(dirt_of(east)->planted);
  EXPECT_FLOAT_EQ(dirt_of(east)->hydration, 1.0f);
  EXPECT_TRUE(dirt_of(west)->planted);
  EXPECT_FLOAT_EQ(dirt_of(west)->hydration, 0.0f);
  EXPECT_EQ(plant_of(north)->current_stage, 1) << "a quarter of four stages";
  EXPECT_EQ(plant_of(north)->plant_name, "pumpkin_plant");
  auto south = tile(Corner::cornerSouth, Corner::cornerSouth);
  EXPECT_FALSE(dirt_of(south)->planted);
  EXPECT_FALSE(south->get_component<SpriteSheetComponent>()->is_visible);
  // The soil's alpha follows its hydration: 0.5 for the dry south tile, 1.0 for the east tile with
  // hydration 1.
  EXPECT_FLOAT_EQ(south->get_component<SpriteComponent>()->alpha, 0.5f) << "the tint of dry soil";
  EXPECT_FLOAT_EQ(east->get_component<SpriteComponent>()->alpha, 1.0f);
  EXPECT_TRUE(seen().empty()) << "silent planting: no poof, counter or event";
  EXPECT_TRUE(text_->targets.find("total_planted") == text_->targets.end());
}

// Outside the tutorial, a reset leaves each soil tile empty, dry and hidden and takes the big
// pumpkins out of the engine.
TEST_F(GridTest, ResetOutsideTheTutorialEmptiesAndRemovesTheBigPumpkins) {
  garden_->tutorial = false;
  sow(tile(0), "pumpkin_plant", 2);
  dirt_of(tile(0))->hydration = 0.8f;
  auto pumpkin = Engine::create<GameObject>("CVID_77", std::string("big_pumpy")).lock();
  game::big_pumpies()[Corner::cornerWest] = pumpkin;
  garden_->reset_garden();
  // The local pointer still owns the object, so this checks that the engine has let go of it, not
  // that it was destroyed.
  EXPECT_FALSE(lookup::game_object("CVID_77"));
  for (const auto& [corner, held] : game::big_pumpies()) EXPECT_FALSE(held);
  // The four slots stay in the map with null pointers, so at() on a corner still finds an entry.
  EXPECT_EQ(game::big_pumpies().size(), 4u);
  for (const TileRow& row : soil_tiles) {
    auto object = tile(row.number);
    EXPECT_FALSE(dirt_of(object)->planted);
    EXPECT_FLOAT_EQ(dirt_of(object)->hydration, 0.0f);
    EXPECT_FALSE(object->get_component<SpriteSheetComponent>()->is_visible);
    EXPECT_EQ(object->get_component<SpriteSheetComponent>()->start_frame, 0);
  }
  EXPECT_EQ(plant_of(tile(0))->current_stage, 2) << "the plant keeps its data";
}

// The reset also works through the event. The count for "pumpkin_plant" goes to 0 but its key
// stays, and the clock is set to sunrise and paused.
TEST_F(GridTest, TheResetEventZeroesTheTutorialsHarvestCounts) {
  plants_->harvest_count = 2;
  plants_->total_harvested = {{"pumpkin_plant", 3}};
  events_->trigger("on_reset_garden", Event());
  deliver();
  EXPECT_EQ(plants_->harvest_count, 0);
  EXPECT_EQ(plants_->total_harvested.at("pumpkin_plant"), 0);
  EXPECT_EQ(day_->current_cycle, game::Cycle::sunrise);
  EXPECT_TRUE(day_->paused);
}

}  // namespace
}  // namespace Corvale::testing
