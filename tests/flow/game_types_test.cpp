/*
 * Checks that the game's systems and components can be made from JSON entries that carry nothing
 * but a category and a type key. Each test starts on a new engine with the types registered, and
 * from_entry() takes the same path for all of them: build the entry, hand it to the engine, lock
 * the result. One test walks a table of types and checks their identity, the other casts to the
 * concrete classes and reads their default values.
 */
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/engine_types.hpp"
#include "core/persistent.hpp"
#include "core/reflection/builder.hpp"
#include "editor/type_lists.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/behavior_system.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/debug_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/plant_system.hpp"
#include "support/temp_home.hpp"
#include "utility/json.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Corvale::testing {
namespace {

// GoogleTest constructs this anew for each test. Engine and persistent state are process-wide, so
// they are cleared at both ends and nothing leaks in from an earlier test or out to a later one.
class GameTypesTest : public ::testing::Test {
 protected:
  GameTypesTest() {
    Engine::destroy_instance();
    Persistent::reset_instance();
    std::filesystem::create_directories(home_.save_folder());
    engine_ = Engine::get().lock();
    install_type_lists();
    // Has to be done before from_entry() is called, because entries find their class by category
    // and key.
    register_all_types();
  }
  ~GameTypesTest() override {
    // Our own reference goes first, otherwise it would keep the engine alive past
    // destroy_instance().
    engine_.reset();
    Engine::destroy_instance();
    Persistent::reset_instance();
  }
  // What the registry makes of an entry that sets nothing.
  std::shared_ptr<Object> from_entry(const std::string& category, const std::string& type) {
    // For "system" and "day" this gives {"class":"system","type":"day"}.
    const json::Document entry = json::parse(R"({"class":")" + category + R"(","type":")" + type + R"("})");
    return Engine::create_from_json(entry).lock();
  }

  // Declared before the engine, so the temporary home is made first and removed last.
  TempHome home_;
  std::shared_ptr<Engine> engine_;
};

struct GameType {
  const char* category;
  const char* type_key;
};

// The keys "plant", "garden" and "mirel_conditions" appear under both categories. A new game type
// is covered only once it has a row here.
const GameType game_types[] = {
    {"system", "plant"},          {"system", "garden"},           {"system", "debug"},
    {"system", "mirel_movement"}, {"system", "inventory"},        {"system", "day"},
    {"system", "behavior"},       {"system", "mirel_conditions"}, {"system", "mirel_action"},
    {"system", "mirel_animation"}, {"system", "achievement"},     {"component", "plant"},
    {"component", "dirt"},        {"component", "garden"},        {"component", "mirel_conditions"},
};

// The same key in two categories makes two different classes; each object belongs to
// the game.
TEST_F(GameTypesTest, EveryGameTypeIsMadeFromItsEntryInTheGameNamespace) {
  for (const GameType& type : game_types) {
    SCOPED_TRACE(std::string(type.category) + " " + type.type_key);
    auto registry = lookup::registry(type.category);
    ASSERT_TRUE(registry);
    // A missing builder is noted and the loop goes on, so one run reports all unregistered types
    // instead of stopping at the first.
    if (!registry->get_builder(type.type_key)) {
      ADD_FAILURE() << "not registered";
      continue;
    }
    auto object = from_entry(type.category, type.type_key);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->category(), type.category);
    EXPECT_EQ(object->type_name(), type.type_key);
    EXPECT_EQ(object->get_namespace(), "game");
  }
  // The casts prove that the category picks the class: the key is "plant" both times.
  EXPECT_TRUE(std::dynamic_pointer_cast<game::PlantSystem>(from_entry("system", "plant")));
  EXPECT_TRUE(std::dynamic_pointer_cast<game::PlantComponent>(from_entry("component", "plant")));
}

// The entries set no values, so what is read here comes from the types themselves. Some zero and
// false defaults are pinned as well, next to the ones they belong with.
TEST_F(GameTypesTest, DefaultsThatAreNotZero) {
  auto day = std::dynamic_pointer_cast<game::DaySystem>(from_entry("system", "day"));
  ASSERT_TRUE(day);
  EXPECT_TRUE(day->paused);
  EXPECT_EQ(day->time_multiplier, 1.0f);
  // The length of the countdown is preset while the countdown itself starts at zero.
  EXPECT_EQ(day->countdown_length, 3.0f);
  EXPECT_EQ(day->countdown, 0.0f);

  auto garden = std::dynamic_pointer_cast<game::GardenSystem>(from_entry("system", "garden"));
  ASSERT_TRUE(garden);
  EXPECT_TRUE(garden->tutorial);

  auto debug = std::dynamic_pointer_cast<game::DebugSystem>(from_entry("system", "debug"));
  ASSERT_TRUE(debug);
  EXPECT_FALSE(debug->enabled);
  EXPECT_FALSE(debug->debug_drawing);
  EXPECT_TRUE(debug->show_growth_bars);
  EXPECT_TRUE(debug->show_hydration_bars);

  auto flow = std::dynamic_pointer_cast<game::BehaviorSystem>(from_entry("system", "behavior"));
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->splash_state, game::BehaviorSystem::splash_showing);
  EXPECT_TRUE(flow->flags.empty());
  EXPECT_TRUE(lookup::registry("system")->get_builder("behavior")->schema->bindings.empty());
}

}  // namespace
}  // namespace Corvale::testing
