// Every key the shipped data writes is one the engine reads: the readers skip a key
// they do not know without a word, so a misspelt member is a setting that silently
// never arrives.
#include "shipped_data/shipped_data.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/builder.hpp"
#include "editor/type_lists.hpp"
#include "support/temp_home.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

const Shipped& shipped() { return Shipped::get(); }

// The suite shares one home and one engine, built before the first test and torn down after the
// last. The tests only query the registries, so their order does not matter.
class ShippedMembers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The home is made before the engine is first asked for and deleted after the engine is gone,
    // so it exists for the engine's whole life here.
    home_ = new TempHome();
    engine_ = Engine::get().lock();
    install_type_lists();
    register_all_types();
  }
  static void TearDownTestSuite() {
    // While this pointer holds a reference the engine object cannot be freed, so it is dropped
    // before destroy_instance() and before the home is deleted.
    engine_.reset();
    Engine::destroy_instance();
    delete home_;
    home_ = nullptr;
  }

  // The member names the category's registry reads for the type, or nothing when the
  // type is not registered.
  static std::optional<std::set<std::string>> members(const std::string& category, const std::string& type) {
    auto registry = lookup::registry(category);
    if (!registry) return std::nullopt;
    auto builder = registry->get_builder(type);
    if (!builder) return std::nullopt;
    std::set<std::string> names;
    // A registered type without a schema still gives a set, holding just the base names or
    // nothing. That differs from nullopt, which expect_known_keys reports as an unknown type.
    if (builder->schema) {
      for (const auto& [name, binding] : builder->schema->bindings) names.insert(name);
    }
    // The registry's own schema applies to its whole category: with a type that binds a and b and
    // a base that binds c, the accepted keys are a, b and c.
    if (auto base = registry->get_schema()) {
      for (const auto& [name, binding] : base->bindings) names.insert(name);
    }
    return names;
  }

  static void expect_known_keys(const std::string& where, const std::string& category, const json::Value& entry) {
    const std::string type = string_of(json::find(entry, "type"));
    const auto known = members(category, type);
    // A failed ASSERT leaves only this helper, so the calling loop goes on and one run reports the
    // bad entries of all files.
    ASSERT_TRUE(known) << where << ": no " << category << " type " << type;
    const json::Value* data = json::find(entry, "data");
    if (!data || !data->IsObject()) return;
    // Only the direct members of "data" are compared. For an entity, "components" counts as one
    // key and the names inside it are not looked at here.
    for (const auto& member : data->GetObject()) {
      EXPECT_TRUE(known->count(member.name.GetString()))
          << where << ": " << type << " reads no \"" << member.name.GetString() << "\"";
    }
  }

  static TempHome* home_;
  static std::shared_ptr<Engine> engine_;
};

TempHome* ShippedMembers::home_ = nullptr;
std::shared_ptr<Engine> ShippedMembers::engine_;

TEST_F(ShippedMembers, ComponentsSystemsAndEntitiesUseOnlyMembersTheyRead) {
  for (const ShippedEntry& component : shipped().components) {
    expect_known_keys(component.file, "component", *component.value);
  }
  for (const auto& [type, entry] : shipped().systems) expect_known_keys(entry.file, "system", *entry.value);
  std::vector<ShippedEntry> entities;
  for (const auto& [name, entry] : shipped().objects) entities.push_back(entry);
  for (const auto& [name, entry] : shipped().entity_archetypes) entities.push_back(entry);
  for (const std::string& scene : shipped().scenes) {
    const std::string path = "engine/scenes/" + scene + ".json";
    // A listed scene without a file is passed over; ScenesAreListedInTheirLayerOrderWithTheirFiles
    // is the test that fails for it.
    if (const json::Value* file = shipped().file(path)) entities.push_back({path, file});
  }
  for (const ShippedEntry& entity : entities) {
    expect_known_keys(entity.file, "entity", *entity.value);
    // A component keyed by another name than its type is a second, unread copy.
    const json::Value* data = json::find(*entity.value, "data");
    const json::Value* components = data ? json::find(*data, "components") : nullptr;
    if (components && components->IsObject()) {
      for (const auto& component : components->GetObject()) {
        EXPECT_EQ(std::string(component.name.GetString()), string_of(json::find(component.value, "type"))) << entity.file;
      }
    }
  }
}

TEST_F(ShippedMembers, ObjectsSubscribeToSystemsThatExist) {
  std::set<std::string> loaded;
  // Being registered and being loaded are separate conditions: a type the engine knows but the
  // data leaves out passes the first check below and fails the second.
  for (const auto& [type, entry] : shipped().systems) loaded.insert(type);
  for (const auto& [name, entry] : shipped().objects) {
    const json::Value* data = json::find(*entry.value, "data");
    json::for_each(*data, "systems", [&](const json::Value& system) {
      const std::string type = string_of(&system);
      EXPECT_TRUE(members("system", type)) << name << " lists " << type << ", which is no system type";
      EXPECT_TRUE(loaded.count(type)) << name << " lists " << type << ", which the data does not load";
    });
  }
}

}  // namespace
}  // namespace Corvale::testing
