/*
 * Raises the debug button events against a garden loaded from data and checks what they do to
 * plants, soil, inventory and day. The fixture loads the data first, takes the running systems
 * from the engine and adds a debug system of its own. Cheats act only while that system's enabled
 * flag is set, so a test sets it before raising an event, except the one that proves nothing
 * happens without it. Effects are read back from the components and from the recorded events.
 * Sowing cheats spread their work over time, so their tests step frames between checks.
 */
#include "achievements_debug/flow_fixture.hpp"
#include "core/ecs/lookup.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/debug_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/inventory_system.hpp"
#include "game/systems/plant_seed_event_data.hpp"
#include "game/systems/plant_system.hpp"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using game::Corner;
using ::testing::ElementsAre;

// Raised one by one with the mode off, so a cheat missing from this list is not covered by that
// check. The other tests spell out the event they need.
const char* const cheat_events[] = {
    "on_debug_seed_button",    "on_debug_skip_tutorial_button", "on_debug_water_all_button",
    "on_debug_reset_game_button", "on_debug_harvest_button",    "on_debug_pumpkin_button",
    "on_debug_starfruit_button", "on_debug_mangosteen_button",  "on_debug_dragonfruit_button",
};

class CheatTest : public FlowTest {
 protected:
  // The load has to come first: the four systems fetched after it are the ones working on the
  // loaded garden. The debug system is created and initialized here by hand, after them.
  CheatTest() {
    load("garden.json");
    plants_ = Engine::get_system<game::PlantSystem>().lock();
    garden_ = Engine::get_system<game::GardenSystem>().lock();
    inventory_ = Engine::get_system<game::InventorySystem>().lock();
    day_ = Engine::get_system<game::DaySystem>().lock();
    debug_ = Engine::create<game::DebugSystem>().lock();
    debug_->initialize();
    // Only watched names turn up in seen() and count(), so a check that an event did not happen
    // means something only for a name listed here.
    for (const char* name : {"on_spawn_plant_seed", "on_reset_garden", "on_plant_harvest", "on_seed_plant"}) {
      watch(name);
    }
  }

  std::shared_ptr<GameObject> tile(Corner quadrant, Corner place) const { return garden_->tile_in(quadrant, place); }
  // Every soil tile with its dirt and plant.
  std::vector<std::shared_ptr<GameObject>> soil() const {
    // Walks quadrants and then places. Empty slots and tiles without dirt are left out, so callers
    // may use the dirt component of a returned tile without a null check.
    std::vector<std::shared_ptr<GameObject>> tiles;
    for (const auto& [quadrant, places] : garden_->tiles) {
      for (const auto& [place, object] : places) {
        if (object && object->get_component<game::DirtComponent>()) tiles.push_back(object);
      }
    }
    return tiles;
  }
  // Puts a plant straight into a given stage without waiting for growth. The seed must be placed
  // before the stage is written, since the stage goes into the plant component read back
  // afterwards.
  void sow(const std::shared_ptr<GameObject>& object, const std::string& type, int stage) {
    plants_->place_seed(object, type, false);
    object->get_component<game::PlantComponent>()->current_stage = stage;
  }
  // An object without dirt counts as not planted, so this can be asked of tiles that hold no soil.
  bool planted(const std::shared_ptr<GameObject>& object) const {
    auto dirt = object->get_component<game::DirtComponent>();
    return dirt && dirt->planted;
  }
  // Gives an empty string for bare soil without touching the plant component, so a name is
  // reported only while the dirt says something grows there.
  std::string plant_name(const std::shared_ptr<GameObject>& object) const {
    return planted(object) ? object->get_component<game::PlantComponent>()->plant_name : std::string();
  }
  // Everything a cheat may change, as one text.
  std::string state() const {
    // The number of engine timers is part of the text, so a cheat that merely schedules later work
    // shows up before its first visible effect. A plant's stage is not included.
    std::string text = "harvests " + std::to_string(plants_->harvest_count) + " day " +
                       std::to_string(day_->day_progress()) + " timers " + std::to_string(engine_->timers.size());
    for (const auto& object : soil()) {
      text += " | " + object->name + " " + plant_name(object) + " " +
              std::to_string(object->get_component<game::DirtComponent>()->hydration);
    }
    for (const char* name : {"inventory", "water_button"}) text += lookup::entity(name)->active ? " on" : " off";
    for (const auto& [type, count] : inventory_->quantities) text += " " + type + "=" + std::to_string(count);
    return text;
  }

  std::shared_ptr<game::PlantSystem> plants_;
  std::shared_ptr<game::GardenSystem> garden_;
  std::shared_ptr<game::InventorySystem> inventory_;
  std::shared_ptr<game::DaySystem> day_;
  std::shared_ptr<game::DebugSystem> debug_;
};

TEST_F(CheatTest, NothingWhileTheModeIsOff) {
  // Four quadrants of four places. Without this check an empty soil() would let the comparisons
  // below pass with no tile looked at.
  ASSERT_EQ(soil().size(), 16u);
  // A mature plant and a day at its middle give the harvest and reset cheats something to change;
  // on an untouched garden they could run unnoticed. The seen() call then drops the events of this
  // setup.
  sow(tile(Corner::cornerNorth, Corner::cornerNorth), "pumpkin_plant", 3);
  day_->set_progress(0.5f);
  seen();
  const std::string before = state();
  for (const char* name : cheat_events) {
    raise(name, Event(lookup::game_object("center_grid"), nullptr));
    // Two seconds cover twenty sowing turns of 0.1 s, so delayed work would have time to show as
    // well.
    run_for(2.0f);
    EXPECT_EQ(state(), before) << name;
    EXPECT_TRUE(seen().empty()) << name;
  }
}

// One flight per plant type held, also at 0, from the button; the count is left to
// the landing seed.
TEST_F(CheatTest, SeedsFlyForEveryTypeHeld) {
  debug_->enabled = true;
  auto sender = lookup::game_object("center_grid");
  std::vector<std::string> types;
  // Records the plant type of each flight. Event data of another kind is noted as "?", which fails
  // the comparison below instead of dereferencing null.
  auto listener = events_->subscribe("on_spawn_plant_seed", [&](const Event& event) {
    EXPECT_EQ(event.sender, sender);
    auto* seed = dynamic_cast<game::PlantSeedEventData*>(event.data.get());
    types.push_back(seed ? seed->plant_type : "?");
  });
  const auto before = inventory_->quantities;
  raise("on_debug_seed_button", Event(sender, nullptr));
  // The order is checked too: the types must arrive alphabetically, one event each.
  EXPECT_THAT(types, ElementsAre("dragonfruit_plant", "mangosteen_plant", "pumpkin_plant", "starfruit_plant"));
  EXPECT_EQ(inventory_->quantities, before);

  types.clear();
  // A type held at 0 still has an entry and flies; with the entries themselves gone, nothing may
  // fly.
  inventory_->quantities.clear();
  raise("on_debug_seed_button", Event(sender, nullptr));
  EXPECT_TRUE(types.empty());
}

TEST_F(CheatTest, SkipTutorialRevealsItsEntitiesOnly) {
  debug_->enabled = true;
  raise("on_debug_skip_tutorial_button");
  EXPECT_EQ(plants_->harvest_count, 3);
  EXPECT_TRUE(lookup::entity("inventory")->active);
  EXPECT_TRUE(lookup::entity("water_button")->active);
  EXPECT_FALSE(lookup::scene("level_garden_panel")->active) << "their scene stays as it was";
}

// One tile is sown and the others stay bare, so both kinds have to end at full hydration.
TEST_F(CheatTest, WaterAllWatersEverySoilTile) {
  debug_->enabled = true;
  sow(tile(Corner::cornerEast, Corner::cornerWest), "starfruit_plant", 0);
  raise("on_debug_water_all_button");
  for (const auto& object : soil()) {
    EXPECT_FLOAT_EQ(object->get_component<game::DirtComponent>()->hydration, 1.0f) << object->name;
  }
}

// The day restarts and the garden is emptied, without "on_reset_garden" and with the
// harvest count untouched.
TEST_F(CheatTest, ResetRestartsDayAndGarden) {
  debug_->enabled = true;
  sow(tile(Corner::cornerSouth, Corner::cornerSouth), "pumpkin_plant", 1);
  plants_->harvest_count = 2;
  day_->set_progress(0.6f);
  // Drops what the setup recorded, so the count of "on_reset_garden" at the end covers the cheat
  // alone.
  seen();
  raise("on_debug_reset_game_button");
  EXPECT_EQ(day_->current_cycle, day_->starting_cycle);
  EXPECT_FLOAT_EQ(day_->cycle_elapsed, 0.0f);
  EXPECT_FALSE(planted(tile(Corner::cornerSouth, Corner::cornerSouth)));
  EXPECT_EQ(plants_->harvest_count, 2);
  EXPECT_EQ(count("on_reset_garden"), 0);
}

// Three pumpkins separate the conditions: stage 3 is taken, stage 3 with ensorcellated set stays,
// and stage 2 stays as too young. The single harvest event shows that the two left standing were
// not harvested on the side.
TEST_F(CheatTest, HarvestTakesEveryMaturePlantButTheBigPumpkins) {
  debug_->enabled = true;
  auto ripe = tile(Corner::cornerNorth, Corner::cornerNorth);
  auto enchanted = tile(Corner::cornerNorth, Corner::cornerSouth);
  auto young = tile(Corner::cornerWest, Corner::cornerEast);
  sow(ripe, "pumpkin_plant", 3);
  sow(enchanted, "pumpkin_plant", 3);
  enchanted->get_component<game::PlantComponent>()->ensorcellated = true;
  sow(young, "pumpkin_plant", 2);
  seen();
  raise("on_debug_harvest_button");
  EXPECT_FALSE(planted(ripe));
  EXPECT_TRUE(planted(enchanted));
  EXPECT_TRUE(planted(young));
  EXPECT_EQ(count("on_plant_harvest"), 1);
}

// One subscriber every 0.1 s in the garden's subscriber order, sowable or not; planted
// tiles keep their plant and are watered.
TEST_F(CheatTest, PumpkinsEverywhereOneSubscriberAtATime) {
  debug_->enabled = true;
  auto kept = tile(Corner::cornerEast, Corner::cornerEast);
  sow(kept, "starfruit_plant", 0);
  std::vector<std::shared_ptr<GameObject>> order;
  // The order is taken from the garden itself before the cheat starts, so the test follows the
  // real turn order and does not assume one.
  garden_->for_each_object([&](std::shared_ptr<Object> object) {
    order.push_back(std::dynamic_pointer_cast<GameObject>(object));
  });
  ASSERT_GT(order.size(), 16u) << "the garden object and the tiles without soil take turns too";

  raise("on_debug_pumpkin_button");
  for (std::size_t turn = 0; turn < order.size(); ++turn) {
    // Turns fall at 0, 0.1, 0.2 s and so on, while the checks fall at 0.05, 0.15, 0.25 s. At turn
    // 2, for example, subscribers 0 to 2 are done and number 3 is still untouched, with half a
    // step of margin against rounding.
    frame(turn == 0 ? 0.05f : 0.1f);  // half-way to the next turn
    for (std::size_t i = 0; i < order.size(); ++i) {
      auto dirt = order[i]->get_component<game::DirtComponent>();
      // A subscriber without soil uses up its turn but has nothing to compare.
      if (!dirt) continue;
      const bool due = i <= turn;
      EXPECT_EQ(dirt->hydration == 1.0f, due) << order[i]->name << " at turn " << turn;
      if (order[i] == kept) {
        EXPECT_EQ(plant_name(kept), "starfruit_plant");
      } else {
        EXPECT_EQ(plant_name(order[i]), due ? "pumpkin_plant" : "") << order[i]->name << " at turn " << turn;
      }
    }
  }
}

TEST_F(CheatTest, PatternsSowTheirFourTiles) {
  debug_->enabled = true;
  struct Case {
    const char* event;
    const char* type;
    std::vector<std::pair<Corner, Corner>> tiles;  // in the order they are sown
  };
  // The first pattern pairs each quadrant with the opposite corner, such as north with south; the
  // second pairs it with its own corner, such as north with north. The order matters, as each turn
  // checks the tile at its own index.
  const Case cases[] = {
      {"on_debug_dragonfruit_button", "dragonfruit_plant",
       {{Corner::cornerNorth, Corner::cornerSouth}, {Corner::cornerSouth, Corner::cornerNorth},
        {Corner::cornerEast, Corner::cornerWest}, {Corner::cornerWest, Corner::cornerEast}}},
      {"on_debug_mangosteen_button", "mangosteen_plant",
       {{Corner::cornerNorth, Corner::cornerNorth}, {Corner::cornerSouth, Corner::cornerSouth},
        {Corner::cornerEast, Corner::cornerEast}, {Corner::cornerWest, Corner::cornerWest}}},
  };
  garden_->tutorial = false;  // no tutorial seeds after the reset
  for (const Case& c : cases) {
    // Empties the garden between the patterns. Otherwise the second would start with four plants
    // and its first count would be 5 instead of 1.
    garden_->reset_garden();
    raise(c.event);
    for (std::size_t turn = 0; turn < c.tiles.size(); ++turn) {
      frame(turn == 0 ? 0.05f : 0.1f);
      std::size_t sown = 0;
      for (const auto& object : soil()) sown += planted(object) ? 1 : 0;
      // The total is compared as well as the expected tile, so a plant sown early or in a wrong
      // place fails at the turn where it happens.
      EXPECT_EQ(sown, turn + 1) << c.event << " at turn " << turn;
      auto expected = tile(c.tiles[turn].first, c.tiles[turn].second);
      EXPECT_EQ(plant_name(expected), c.type) << c.event << " at turn " << turn;
      EXPECT_FLOAT_EQ(expected->get_component<game::DirtComponent>()->hydration, 1.0f);
    }
    // Room for ten more turns, in which a fifth plant would appear if the pattern did not stop at
    // four.
    run_for(1.0f);
    std::size_t sown = 0;
    for (const auto& object : soil()) sown += planted(object) ? 1 : 0;
    EXPECT_EQ(sown, 4u) << c.event;
  }
}

// Paused, the sowing waits.
TEST_F(CheatTest, SowingWaitsWhilePaused) {
  debug_->enabled = true;
  engine_->time_scale = 0.0f;
  raise("on_debug_starfruit_button");
  // At normal speed this second would hold about ten turns. Even the first one, due at once, has
  // to wait.
  run_for(1.0f);
  std::size_t sown = 0;
  for (const auto& object : soil()) sown += planted(object) ? 1 : 0;
  EXPECT_EQ(sown, 0u);
  engine_->time_scale = 1.0f;
  // Five seconds hold about fifty turns, enough for the whole subscriber list; the waiting sowing
  // must go on from the same event without being raised again.
  run_for(5.0f);
  for (const auto& object : soil()) EXPECT_EQ(plant_name(object), "starfruit_plant") << object->name;
}

}  // namespace
}  // namespace Corvale::testing
