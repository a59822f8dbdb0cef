/*
 * Holds the full set of registered types against a fixed table, in both directions. The fixture
 * starts an engine and installs the type lists but registers nothing; each test calls
 * register_all_types() itself and then inspects the builders in the engine's registries. The type
 * list table is shared beyond one test, so the fixture saves it and puts it back.
 */
#include "core/ecs/object.hpp"
#include "core/ecs/registry.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/builder.hpp"
#include "support/temp_home.hpp"

#include <gtest/gtest.h>

#include "editor/type_lists.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

// The category picks the registry and the type key the builder in it. The key alone is not unique:
// "plant" is both a system and a component.
struct Row {
  const char* category;
  const char* type_key;
  const char* name_space;
};

// Every type the engine registers, in the order of registration.
const std::vector<Row> registration_table = {
    {"entity", "game_object", "engine"},
    {"entity", "scene", "engine"},
    {"system", "event", "engine"},
    {"system", "input", "engine"},
    {"system", "cursor", "engine"},
    {"system", "audio", "engine"},
    {"system", "framerate", "engine"},
    {"system", "render", "engine"},
    {"system", "ui", "engine"},
    {"system", "animation", "engine"},
    {"system", "movement", "engine"},
    {"system", "transition", "engine"},
    {"system", "text", "engine"},
    {"system", "particle", "engine"},
    {"component", "action", "engine"},
    {"component", "button", "engine"},
    {"component", "axis", "engine"},
    {"component", "sprite", "engine"},
    {"component", "spritesheet", "engine"},
    {"component", "animation", "engine"},
    {"component", "transform", "engine"},
    {"component", "collider", "engine"},
    {"component", "movement_target", "engine"},
    {"component", "translate", "engine"},
    {"component", "fade", "engine"},
    {"component", "scale", "engine"},
    {"component", "text", "engine"},
    {"component", "emitter", "engine"},
    {"component", "slider", "engine"},
    {"component", "shake", "engine"},
    {"system", "plant", "game"},
    {"system", "garden", "game"},
    {"system", "debug", "game"},
    {"system", "mirel_movement", "game"},
    {"system", "inventory", "game"},
    {"system", "day", "game"},
    {"system", "behavior", "game"},
    {"system", "mirel_conditions", "game"},
    {"system", "mirel_action", "game"},
    {"system", "mirel_animation", "game"},
    {"system", "achievement", "game"},
    {"component", "plant", "game"},
    {"component", "dirt", "game"},
    {"component", "garden", "game"},
    {"component", "mirel_conditions", "game"},
    {"system", "editor", "editor"},
};

class RegistrationTable : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    // Has to come before the install below, which changes the table; saved later, the copy would
    // already hold the upper layers' lists.
    saved_ = type_list_table();
    // The upper layers' lists, installed as the entry point installs them.
    install_type_lists();
  }
  void TearDown() override {
    type_list_table() = saved_;
    engine_.reset();
    Engine::destroy_instance();
  }
  std::shared_ptr<RegistryBase> registry(const std::string& category) const {
    // Uses find() because indexing would add an empty entry for an unknown category, which the
    // loop over all registries would then meet as a null pointer.
    auto found = engine_->registries.find(category);
    return found == engine_->registries.end() ? nullptr : found->second;
  }

  TempHome home_;
  std::shared_ptr<Engine> engine_;
  TypeListTable saved_;
};

// Every row is registered, in the table's order, and nothing else is: dropping any one
// registration fails here.
TEST_F(RegistrationTable, EveryRowIsRegisteredAndMatchesItsBuilder) {
  register_all_types();
  // A new type needs its row and this count raised with it.
  ASSERT_EQ(registration_table.size(), 46u);
  // The comparison is strict, so even the first type needs an order above 0. Gaps between orders
  // are fine.
  uint64_t previous_order = 0;
  std::map<std::string, std::set<std::string>> expected_keys;
  for (const Row& row : registration_table) {
    SCOPED_TRACE(std::string(row.category) + " " + row.type_key);
    expected_keys[row.category].insert(row.type_key);
    auto held = registry(row.category);
    auto builder = held ? held->get_builder(row.type_key) : nullptr;
    // Stops the test here, since the checks below dereference the builder.
    ASSERT_TRUE(builder) << "not registered";
    EXPECT_EQ(builder->name_space, row.name_space);
    EXPECT_GT(builder->registration_order, previous_order) << "registered out of order";
    previous_order = builder->registration_order;
    ASSERT_TRUE(builder->schema);
    ASSERT_TRUE(builder->factory);
    // Two objects are made to show that the factory returns a new one each time instead of sharing
    // one.
    auto first = builder->create();
    auto second = builder->create();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->category(), row.category);
    EXPECT_EQ(first->type_name(), row.type_key);
    // A newly created object carries no name, archetype or namespace; the builder's name_space is
    // not passed on to it.
    EXPECT_TRUE(first->name.empty() && first->get_archetype().empty() && first->get_namespace().empty());
  }
  // Nothing is registered that the table does not list.
  for (const auto& [category, held] : engine_->registries) {
    for (const auto& [key, builder] : held->builders) {
      // For a category without rows the index yields an empty set, so each of its types counts 0
      // and is reported.
      EXPECT_EQ(expected_keys[category].count(key), 1u) << category << " " << key << " is not in the table";
    }
  }
}

TEST_F(RegistrationTable, RegisteringAgainReplacesTheBuilder) {
  register_all_types();
  auto entities = registry("entity");
  auto before = entities->get_builder("game_object");
  // Only the engine's list runs again, and game_object is one of its types, so a different builder
  // must now stand under the same key.
  register_engine_types("engine");
  EXPECT_NE(entities->get_builder("game_object"), before);
  EXPECT_EQ(entities->builders.count("game_object"), 1u);
}

TEST(RegistrationWithoutEngine, DoesNothing) {
  Engine::destroy_instance();
  register_all_types();
  // Asks existing() because get() would start an engine and hide whether registration had done so.
  EXPECT_TRUE(Engine::existing().expired());
}

}  // namespace
}  // namespace Corvale::testing
