/*
 * Clicks, waters, dries and hovers tiles of a live garden and checks the events, timers, seeds and
 * soil that result. A click is queued as a cursor event and delivered to the garden; a cast event
 * answers at once, while planting or harvesting waits on an engine timer that later frames run
 * down. The table test plays its rows on one shared fixture, so it has to undo timers, log, soil
 * and state machine between rows. Reading the recorded events also empties the record, which is
 * why the tests read it before a step whose events they want alone.
 */
#include "garden/garden_fixture.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "systems/cursor_event_data.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using game::Corner;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum class Soil { empty, growing, mature };

// One click: the fields up to interface_shown set the garden up, the others say what must hold
// right after the click and once the timer has run.
struct ClickRow {
  const char* what;
  const char* state;  // Mirel's state; nullptr: no state machine at all
  bool grant;
  Soil soil;
  // An empty string selects nothing. The quantity then goes to pumpkin_plant, so the row can still
  // show that no seed was taken.
  const char* selected;
  int quantity;
  // The clicked tile lies in the north quadrant; false makes the east quadrant the active one.
  bool own_quadrant;
  bool interface_shown;
  // What follows.
  std::vector<std::string> events;
  int quantity_after;
  bool selection_kept;
  int timers;
  std::vector<std::string> after_timer;
};

// A selection without seeds behind it is dropped although nothing is sown: quantities 0 and -1
// stay as they are, yet the selection ends empty. A refused or ignored click changes neither.
const std::vector<ClickRow> click_rows = {
    {"sow the last seed", "idle", true, Soil::empty, "pumpkin_plant", 1, true, true,
     {"on_mirel_cast_sow"}, 0, false, 1, {"on_seed_plant"}},
    {"sow one of two", "idle", true, Soil::empty, "pumpkin_plant", 2, true, true,
     {"on_mirel_cast_sow"}, 1, true, 1, {"on_seed_plant"}},
    {"sow without a state machine", nullptr, true, Soil::empty, "pumpkin_plant", 1, true, true,
     {"on_mirel_cast_sow"}, 0, false, 1, {"on_seed_plant"}},
    {"no seeds left", "idle", true, Soil::empty, "pumpkin_plant", 0, true, true, {}, 0, false, 0, {}},
    {"a negative quantity sows nothing", "idle", true, Soil::empty, "pumpkin_plant", -1, true, true, {}, -1, false, 0, {}},
    {"nothing selected", "idle", true, Soil::empty, "", 1, true, true, {}, 1, true, 0, {}},
    // Before the mend the seed was taken and nothing was planted.
    {"a type without a definition", "idle", true, Soil::empty, "ghost_plant", 1, true, true, {}, 1, true, 0, {}},
    {"walking", "walking", true, Soil::empty, "pumpkin_plant", 1, true, true, {}, 1, true, 0, {}},
    {"casting", "spellcasting", true, Soil::empty, "pumpkin_plant", 1, true, true, {}, 1, true, 0, {}},
    {"the request is refused", "idle", false, Soil::empty, "pumpkin_plant", 1, true, true, {}, 1, true, 0, {}},
    {"another quadrant", "idle", true, Soil::empty, "pumpkin_plant", 1, false, true, {}, 1, true, 0, {}},
    {"the interface is hidden", "idle", true, Soil::empty, "pumpkin_plant", 1, true, false, {}, 1, true, 0, {}},
    {"a growing plant", "idle", true, Soil::growing, "pumpkin_plant", 1, true, true, {}, 1, true, 0, {}},
    {"a ripe plant", "idle", true, Soil::mature, "pumpkin_plant", 1, true, true,
     {"on_mirel_cast_harvest"}, 1, true, 1, {"on_plant_harvest"}},
    {"a ripe plant, refused", "idle", false, Soil::mature, "", 0, true, true, {}, 0, true, 0, {}},
    {"a ripe plant in another quadrant", "idle", true, Soil::mature, "", 0, false, true, {}, 0, true, 0, {}},
};

using ClickTest = GardenTest;

TEST_F(ClickTest, ClicksByStateSoilSelectionQuantityQuadrantAndInterface) {
  for (const ClickRow& row : click_rows) {
    SCOPED_TRACE(row.what);
    // A fresh garden each row: undo the previous row.
    engine_->timers.clear();
    // The rows click the same cell, so a line logged by an earlier row would satisfy the log check
    // below.
    log_.clear();
    // A plant sown by the row before would otherwise leave the soil planted and turn a sowing row
    // into a click on a plant.
    for (const auto& [quadrant, places] : garden_->tiles) {
      for (const auto& [place, object] : places) dirt_of(object)->planted = false;
    }
    // The old state machine goes first, so a row with a null state really runs without one and the
    // others start with their own state and grant.
    if (auto machine = lookup::system("mirel_conditions")) lookup::registry("system")->remove(machine->name);
    if (row.state) {
      auto machine = make_mirel();
      machine->state = row.state;
      machine->grant = row.grant;
    }
    garden_->active_corner = row.own_quadrant ? Corner::cornerNorth : Corner::cornerEast;
    lookup::scene("level_garden_ui")->set_active(row.interface_shown);
    auto target = tile(Corner::cornerNorth, Corner::cornerSouth);  // (1, 1)
    // Goes straight to the plant system, past the click path. Stage 3 is ripe for a pumpkin, stage
    // 1 is still growing.
    if (row.soil != Soil::empty) sow(target, "pumpkin_plant", row.soil == Soil::mature ? 3 : 1);
    const std::string held = *row.selected ? row.selected : "pumpkin_plant";
    inventory_->quantities[held] = row.quantity;
    inventory_->selected = row.selected;
    // Throws away what the set-up recorded, so the next read shows the click.
    seen();

    click_at(cell_centre(1, 1));
    EXPECT_EQ(seen_names(), row.events);
    EXPECT_EQ(inventory_->quantities[held], row.quantity_after);
    EXPECT_EQ(inventory_->selected, row.selection_kept ? std::string(row.selected) : std::string());
    EXPECT_EQ(static_cast<int>(engine_->timers.size()), row.timers);
    // A click that is refused is logged all the same; the check is waived for the row with the
    // hidden interface.
    EXPECT_TRUE(log_.text().find("Clicked plant at index (1, 1)") != std::string::npos || !row.interface_shown);

    frame(0.1f);
    EXPECT_THAT(seen_names(), IsEmpty()) << "the spell's effect waits 0.2 s";
    // 0.1 + 0.11 = 0.21 s, just past the 0.2 s delay. Two steps of exactly 0.1 would leave the
    // result to float rounding.
    frame(0.11f);
    std::vector<std::string> later;
    // A frame updates the other systems too, so events besides the two effects may turn up here
    // and are left out.
    for (const auto& name : seen_names()) {
      if (name == "on_seed_plant" || name == "on_plant_harvest") later.push_back(name);
    }
    EXPECT_EQ(later, row.after_timer);
    if (row.after_timer == std::vector<std::string>{"on_seed_plant"}) {
      EXPECT_TRUE(dirt_of(target)->planted);
      EXPECT_EQ(plant_of(target)->plant_name, "pumpkin_plant");
    }
    if (row.after_timer == std::vector<std::string>{"on_plant_harvest"}) {
      EXPECT_FALSE(dirt_of(target)->planted);
    }
  }
}

TEST_F(ClickTest, AClickOffTheGridOrOnAPathLogsItsCell) {
  garden_->active_corner = Corner::cornerNorth;
  // With a type selected, the empty event list below comes from the position and not from an empty
  // selection.
  inventory_->selected = "pumpkin_plant";
  click_at(Vector2D(5.0f, 5.0f));
  click_at(cell_centre(2, 1));
  EXPECT_THAT(seen(), IsEmpty());
  EXPECT_EQ(log_.text().find("Clicked plant at index (-1, -1)") == std::string::npos, false);
  // A click reported for another object is not the garden's.
  events_->trigger("on_cursor_click", Event(tile(0), std::make_shared<CursorEventData>(cell_centre(0, 0))));
  deliver();
  EXPECT_THAT(seen(), IsEmpty());
}

TEST_F(ClickTest, WateringTheActiveQuadrantAddsOneInFiveSteps) {
  Engine::create_from_json(json::parse(R"({"class":"system","type":"animation"})"));
  garden_->active_corner = Corner::cornerNorth;
  garden_->water_active_corner();
  deliver();
  EXPECT_THAT(seen(), ElementsAre(SeenEvent{"on_cloud_appear", ""}));
  // One timer for the rain and five watering steps for each of the quadrant's four tiles: 1 + 20 =
  // 21.
  EXPECT_EQ(engine_->timers.size(), 1u + 5u * 4u);
  for (int i = 0; i < 16; ++i) frame(0.1f);  // 1.6 s
  std::vector<SeenEvent> rain = seen();
  EXPECT_EQ(count(rain, "on_rainfall"), 1);
  EXPECT_EQ(count(rain, "on_watering"), 1);
  for (const auto& [place, object] : garden_->tiles.at(Corner::cornerNorth)) {
    EXPECT_NEAR(dirt_of(object)->hydration, 1.0f, 1e-5f);
  }
  // A tile of another quadrant stays dry.
  EXPECT_FLOAT_EQ(dirt_of(tile(Corner::cornerEast, Corner::cornerEast))->hydration, 0.0f);
  // Twice can leave more than 1.
  garden_->water_active_corner();
  for (int i = 0; i < 16; ++i) frame(0.1f);
  EXPECT_NEAR(dirt_of(tile(0))->hydration, 2.0f, 1e-5f);
  EXPECT_EQ(garden_->rain_locations.count(Corner::unknown), 0u);
}

TEST_F(ClickTest, WateringWithNoActiveCornerWatersNothingAndAddsNoEntry) {
  Engine::create_from_json(json::parse(R"({"class":"system","type":"animation"})"));
  // Comparing with a copy reveals an inserted entry, such as operator[] on a map makes for a
  // missing key.
  const auto before = garden_->rain_locations;
  garden_->water_active_corner();
  EXPECT_EQ(engine_->timers.size(), 1u) << "the rain only";
  EXPECT_EQ(garden_->rain_locations, before) << "the missing corner is looked up without adding it";
}

TEST_F(ClickTest, TheRainCarriesItsPlaceInTheSendersTransform) {
  Engine::create_from_json(json::parse(R"({"class":"system","type":"animation"})"));
  garden_->active_corner = Corner::cornerEast;
  std::shared_ptr<Object> sender;
  // The callback writes to sender by reference. The handle is declared after it and so is
  // destroyed before it. The shared pointer also keeps the rain object alive until its transform
  // is read.
  auto handle = events_->subscribe("on_watering", [&sender](const Event& event) { sender = event.sender; });
  garden_->water_active_corner();
  for (int i = 0; i < 11; ++i) frame(0.1f);
  auto rain = std::dynamic_pointer_cast<GameObject>(sender);
  ASSERT_TRUE(rain);
  EXPECT_TRUE(rain->name.empty());
  EXPECT_EQ(rain->get_component<TransformComponent>()->position, Vector2D(0.25f, 0.5f));
}

TEST_F(ClickTest, SoilDriesAtTheDryingRateAndStopsAtZero) {
  garden_->drying_rate = 0.25f;
  for (const auto& [quadrant, places] : garden_->tiles) {
    for (const auto& [place, object] : places) dirt_of(object)->hydration = 1.0f;
  }
  // 20 steps of 0.1 s at 0.25 per second take 0.5 from 1. The next 3 s would take 0.75, more than
  // the 0.5 left, so the value must stop at 0.
  for (int i = 0; i < 20; ++i) garden_->update(0.1f);
  EXPECT_NEAR(dirt_of(tile(0))->hydration, 0.5f, 1e-5f);
  for (int i = 0; i < 30; ++i) garden_->update(0.1f);
  EXPECT_FLOAT_EQ(dirt_of(tile(0))->hydration, 0.0f);
  EXPECT_FLOAT_EQ(dirt_of(tile(24))->hydration, 0.0f);
}

TEST_F(ClickTest, TheHoveredTilePulses) {
  auto hovered = tile(6);
  dirt_of(hovered)->hovered = true;
  // The updates pass 0 s and game_time is set by hand, so the pulse depends on the engine's clock
  // and not on the step.
  engine_->game_time = 0.0f;
  garden_->update(0.0f);
  // The expected values fit 1.075 + 0.175 * (1 + sin(2.2 t)): at t = 0 that is 1.25, and at t = pi
  // / 4.4 the sine is 1 and gives 1.425. A tile that is not hovered stays at 1.
  EXPECT_NEAR(hovered->get_component<SpriteComponent>()->val, 1.075f + 0.175f, 1e-5f);
  EXPECT_NEAR(hovered->get_component<SpriteSheetComponent>()->val, 1.25f, 1e-5f);
  EXPECT_FLOAT_EQ(tile(0)->get_component<SpriteComponent>()->val, 1.0f);
  engine_->game_time = 3.14159265f / 4.4f;  // sin = 1
  garden_->update(0.0f);
  EXPECT_NEAR(hovered->get_component<SpriteComponent>()->val, 1.425f, 1e-5f);
}

}  // namespace
}  // namespace Corvale::testing
