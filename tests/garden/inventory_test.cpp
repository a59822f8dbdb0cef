/*
 * Checks the seed inventory: selecting a seed by button, dropping it, the seeds that a harvest
 * sends out, and the counters and buttons that show the stock. Tests drive it through events and
 * deliver(), then read the selection, the cursor icons, the quantities or the seed events sent in
 * reply. The last test covers the hooks through which the particle waves read garden data.
 */
#include "garden/garden_fixture.hpp"

#include "components/sprite_component.hpp"
#include "core/ecs/lookup.hpp"
#include "game/systems/plant_seed_event_data.hpp"
#include "game/systems/special_patterns.hpp"
#include "systems/particle_waves.hpp"
#include "platform/button_event_data.hpp"
#include "systems/input/input_system.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds helpers that press an inventory button, ask for a cursor icon and collect the seeds sent
// for a harvest.
class InventoryTest : public GardenTest {
 protected:
  void press(const std::string& type) {
    events_->trigger("on_" + type + "_inventory_button", Event());
    deliver();
  }
  bool shows(CursorIconState state) const { return cursor_->icon_states.count(state) != 0; }
  // The seed types sent for one harvest of the tile, in order.
  std::vector<std::string> seeds_of_harvest(const std::shared_ptr<GameObject>& harvested) {
    // Triggers the harvest event by hand and leaves the plant in place, so a test can call this
    // repeatedly on one sown tile.
    std::vector<std::string> types;
    // The lambda refers to the local types, so it must not run after this function has returned;
    // the handle is local as well.
    auto handle = events_->subscribe("on_spawn_plant_seed", [&types, harvested](const Event& event) {
      // The cast gives null when the event carries no seed data, and such an event adds nothing to
      // the list.
      const auto* seed = dynamic_cast<const game::PlantSeedEventData*>(event.data.get());
      EXPECT_EQ(event.sender, harvested);
      if (seed) types.push_back(seed->plant_type);
    });
    events_->trigger("on_plant_harvest", Event(harvested, nullptr));
    deliver();
    return types;
  }
};

// Runs the rows in order on one inventory, so each starts from the selection the row before left.
// Pressing the selected type again drops it, and pressing a type with no seeds clears the
// selection instead of keeping the old one.
TEST_F(InventoryTest, SelectionFollowsTheButtonsAndTheQuantities) {
  struct Row {
    const char* what;
    std::string pressed;  // "" for the right mouse button
    std::string selected_after;
    bool raises_select;
  };
  inventory_->quantities["mangosteen_plant"] = 0;
  inventory_->quantities["dragonfruit_plant"] = -2;
  const Row rows[] = {
      {"a type with seeds", "pumpkin_plant", "pumpkin_plant", true},
      {"the selected type again", "pumpkin_plant", "", false},
      {"select again", "pumpkin_plant", "pumpkin_plant", true},
      {"another type moves the selection", "starfruit_plant", "starfruit_plant", true},
      {"a type without seeds", "mangosteen_plant", "", false},
      {"a negative quantity holds no seeds", "dragonfruit_plant", "", false},
      {"select for the mouse", "starfruit_plant", "starfruit_plant", true},
      {"the right mouse button drops it", "", "", false},
      {"nothing selected, right button", "", "", false},
  };
  auto input = Engine::create<InputSystem>().lock();
  // The old handles go first so that a press is handled once; a toggle handled twice would end
  // where it began.
  inventory_->handles.clear();
  inventory_->initialize();  // again, now with the input system's listeners
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.pressed.empty()) {
      const Event event(input, std::make_shared<ButtonEventData>(Button::mouse_right, ButtonState::PRESSED));
      // Calls the registered listeners directly, in place of a real mouse press. They are held
      // weakly, so each is locked before the call and skipped if it has expired.
      for (const auto& listener : input->button_state_listeners[Button::mouse_right][ButtonState::PRESSED]) {
        if (auto call = listener.lock()) (*call)(event);
      }
    } else {
      press(row.pressed);
    }
    EXPECT_EQ(inventory_->selected, row.selected_after);
    // seen() hands over the events since its last call, so the count belongs to this row.
    EXPECT_EQ(count(seen(), "on_seed_select"), row.raises_select ? 1 : 0);
    // Checks all four icons, since moving the selection must also remove the icon of the previous
    // type.
    for (const char* type : {"pumpkin_plant", "starfruit_plant", "mangosteen_plant", "dragonfruit_plant"}) {
      EXPECT_EQ(shows(cursor_icon_state_from_name.at(type)), row.selected_after == type) << type;
    }
  }
  EXPECT_EQ(inventory_->quantities.count("moon_plant"), 0u);
  // Nothing is selected after the last row, so this drops an empty hand, which must be allowed.
  events_->trigger("on_drop_held_item", Event());
  deliver();
  EXPECT_TRUE(inventory_->selected.empty());
}

// The seed in hand belongs to the game: when it ends, the pointer lets go of it.
TEST_F(InventoryTest, AGameThatEndsLetsGoOfThePickedSeed) {
  press("pumpkin_plant");
  ASSERT_TRUE(shows(CursorIconState::pumpkin_plant));
  events_->trigger("on_game_stop", Event());
  deliver();
  EXPECT_TRUE(inventory_->selected.empty());
  EXPECT_FALSE(shows(CursorIconState::pumpkin_plant));
}

// A harvest drops two or three of its own seeds depending on the game time: three at 12.3, two at
// 12.7. The tutorial part keeps 12.7, which is why the third harvest gives two.
TEST_F(InventoryTest, HarvestsDropSeedsByGameTimeAndTutorial) {
  auto harvested = tile(0);
  sow(harvested, "pumpkin_plant", 3);
  garden_->tutorial = false;
  engine_->game_time = 12.3f;
  EXPECT_THAT(seeds_of_harvest(harvested), ElementsAre("pumpkin_plant", "pumpkin_plant", "pumpkin_plant"));
  engine_->game_time = 12.7f;
  EXPECT_EQ(seeds_of_harvest(harvested).size(), 2u);
  // The tutorial's first two harvests drop nothing; the third does.
  garden_->tutorial = true;
  for (int count = 1; count <= 3; ++count) {
    plants_->harvest_count = count;
    EXPECT_EQ(seeds_of_harvest(harvested).size(), count < 3 ? 0u : 2u) << count;
  }
}

// A special harvest sends its own two or three seeds and then two random ones for each of the four
// held types, so 2 + 8 = 10 or 3 + 8 = 11.
TEST_F(InventoryTest, ASpecialHarvestAlsoSendsTwoRandomSeedsPerHeldType) {
  auto harvested = tile(0);
  sow(harvested, "starfruit_plant", 2);
  plant_of(harvested)->ensorcellated = true;
  garden_->tutorial = false;
  std::map<std::string, int> drawn;
  for (int harvest = 0; harvest < 200; ++harvest) {
    const auto seeds = seeds_of_harvest(harvested);
    ASSERT_TRUE(seeds.size() == 10u || seeds.size() == 11u) << seeds.size();
    // The random seeds come last, so the final eight are counted; the size check above keeps the
    // index from going below zero.
    for (std::size_t i = seeds.size() - 8; i < seeds.size(); ++i) ++drawn[seeds[i]];
    events_->queue.clear();  // the special harvest events, not looked at here
  }
  // 1600 draws from the table: starfruit 3/8, mangosteen and dragonfruit 2/8, pumpkin 1/8.
  EXPECT_EQ(drawn.size(), 4u);
  // For independent draws the standard deviation is about 0.012 here, so the margin of 0.06 is
  // some five deviations wide and a chance failure is very rare.
  EXPECT_NEAR(drawn["starfruit_plant"] / 1600.0, 0.375, 0.06);
  EXPECT_NEAR(drawn["pumpkin_plant"] / 1600.0, 0.125, 0.05);
  EXPECT_NEAR(drawn["mangosteen_plant"] / 1600.0, 0.25, 0.06);
}

// With a fixed seed, two harvests must draw the same random seeds, which shows that each harvest
// starts its generator afresh from the seed source.
TEST_F(InventoryTest, TheSeedSourceSeedsEachHarvestsGenerator) {
  auto harvested = tile(0);
  sow(harvested, "starfruit_plant", 2);
  plant_of(harvested)->ensorcellated = true;
  garden_->tutorial = false;
  // The source is shared by all inventories, so it is saved here and put back before the checks.
  const auto saved = game::InventorySystem::seed_source();
  game::InventorySystem::seed_source() = [] { return 42u; };
  const auto first = seeds_of_harvest(harvested);
  events_->queue.clear();
  const auto second = seeds_of_harvest(harvested);
  game::InventorySystem::seed_source() = saved;
  EXPECT_EQ(std::vector<std::string>(first.end() - 8, first.end()),
            std::vector<std::string>(second.end() - 8, second.end()));
}

// The stock starts with two pumpkin seeds, and two arrivals make four. A type not held before gets
// an entry of 1, and an event without seed data changes nothing.
TEST_F(InventoryTest, ArrivingSeedsAddOneEach) {
  const auto arrive = [this](const std::string& type) {
    events_->trigger("on_seed_collect", Event(nullptr, std::make_shared<game::PlantSeedEventData>(type)));
  };
  arrive("pumpkin_plant");
  arrive("pumpkin_plant");
  arrive("moon_plant");
  events_->trigger("on_seed_collect", Event());
  deliver();
  EXPECT_EQ(inventory_->quantities["pumpkin_plant"], 4);
  EXPECT_EQ(inventory_->quantities["moon_plant"], 1);
  // Counters and buttons for the types with a definition only.
  inventory_->update(0.0f);
  EXPECT_FLOAT_EQ(text_->targets["pumpkin_plant_inventory"], 4.0f);
  EXPECT_FLOAT_EQ(text_->targets["mangosteen_plant_inventory"], 0.0f);
  EXPECT_EQ(text_->targets.count("moon_plant_inventory"), 0u);
  auto button = lookup::game_object("pumpkin_plant_inventory_button")->get_component<SpriteComponent>();
  EXPECT_FLOAT_EQ(button->alpha, 1.0f);
  // With no seeds left the button fades to 0.5 at the next update.
  inventory_->quantities["pumpkin_plant"] = 0;
  inventory_->update(0.0f);
  EXPECT_FLOAT_EQ(button->alpha, 0.5f);
}

}  // namespace
}  // namespace Corvale::testing

namespace Corvale::testing {
namespace {

// The particle waves sit below the game: they read the seed and big-pumpkin payloads
// and a tile's mythicality through the hooks that the game's registration installs.
TEST_F(InventoryTest, TheParticleWavesReadTheGardensPayloads) {
  // Each payload hook answers nullopt when it is handed the other kind of payload, so the particle
  // code can ask without knowing the event's type. Installing the hooks must have happened before
  // this point, or the calls below would have no target.
  const ParticleGameHooks& hooks = particle_game_hooks();
  ASSERT_TRUE(hooks.plant_seed_type && hooks.big_pumpy_position && hooks.plant_mythicality);
  EXPECT_EQ(hooks.plant_seed_type(game::PlantSeedEventData("starfruit_plant")), "starfruit_plant");
  EXPECT_EQ(hooks.plant_seed_type(game::BigPumpyEventData()), std::nullopt);
  EXPECT_EQ(hooks.big_pumpy_position(game::BigPumpyEventData(game::Corner::cornerEast, Vector2D(1.0f, 2.0f))),
            Vector2D(1.0f, 2.0f));
  EXPECT_EQ(hooks.big_pumpy_position(game::PlantSeedEventData("x")), std::nullopt);
  plant_of(tile(0))->mythicality = 1.01f;
  EXPECT_EQ(hooks.plant_mythicality(*tile(0)), 1.01f);
  EXPECT_EQ(hooks.plant_mythicality(*tile(2)), std::nullopt) << "a path tile has no plant";
  // And the cursor its garden hint.
  EXPECT_TRUE(CursorSystem::garden_hint().clear_tile_marks && CursorSystem::garden_hint().show_hint);
}

}  // namespace
}  // namespace Corvale::testing
