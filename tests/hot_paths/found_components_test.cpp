// An entity's typed look-ups read an index of its component map, rebuilt only after the
// map changed, so that the walks that ask every frame search nothing; whatever changes
// the map, the next ask must answer as a fresh search of the map would.
#include "components/component_types.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/member_codec.hpp"
#include "support/temp_home.hpp"
#include "utility/json.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace Corvale::testing {
namespace {

// The tests change an entity's component map by many routes and compare its typed look-ups with a
// plain search of the same map. The search reads the entries anew each time, so it gives the right
// answer whatever the entity has kept. One standing entity serves the tests that count searches or
// copy it, while the test of single changes makes a new entity for each case.
class FoundComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    register_engine_types("engine");
    register_component_types("engine");
    entity_ = holder("holder");
    // Kept from the start, so a test can tell that a later answer is still the very component the
    // entity was made with.
    transform_ = entity_->get_component<TransformComponent>();
    sprite_ = entity_->get_component<SpriteComponent>();
  }
  void TearDown() override {
    // The entity and the engine pointer are let go before the engine is destroyed, so neither
    // reference outlasts that call.
    entity_.reset();
    engine_.reset();
    Engine::destroy_instance();
  }

  // An entity with a transform and a sprite.
  static std::shared_ptr<GameObject> holder(const std::string& name) {
    auto made = Engine::create<GameObject>(name).lock();
    made->add_component(Engine::create<TransformComponent>().lock());
    made->add_component(Engine::create<SpriteComponent>().lock());
    return made;
  }

  using Found = std::tuple<TransformComponent*, SpriteComponent*, SpriteSheetComponent*>;
  // The places in the result follow the order of the types: 0 is the transform, 1 the sprite, 2
  // the sprite sheet. A type that is not found gives null in its place.
  static Found found(const Entity& entity) {
    return entity.find_components<TransformComponent, SpriteComponent, SpriteSheetComponent>();
  }
  // What a search of the map finds, without anything kept.
  template <class T>
  static T* searched_for(const Entity& entity) {
    auto found = entity.components.entries().find(T::type_key);
    // Three situations end in null: the key is missing, the entry holds a null pointer, or it
    // holds a component of another type, for which the cast fails. The typed look-ups must agree
    // in all three.
    return found == entity.components.entries().end() ? nullptr : dynamic_cast<T*>(found->second.get());
  }
  static Found searched(const Entity& entity) {
    return {searched_for<TransformComponent>(entity), searched_for<SpriteComponent>(entity),
            searched_for<SpriteSheetComponent>(entity)};
  }
  // Every typed look-up answers as the search does.
  static void expect_as_searched(const Entity& entity, const std::string& change) {
    EXPECT_EQ(found(entity), searched(entity)) << change;
    EXPECT_EQ(entity.get_component<TransformComponent>().get(), searched_for<TransformComponent>(entity)) << change;
    EXPECT_EQ(entity.get_component<SpriteComponent>().get(), searched_for<SpriteComponent>(entity)) << change;
    // Having a component is judged by the key alone, while getting one also needs a live object of
    // the right type. After the case that resets every pointer, the sprite's key is still there,
    // so this must say true although get_component gives null.
    EXPECT_EQ(entity.has_component<SpriteComponent>(),
              entity.components.entries().count(SpriteComponent::type_key) != 0)
        << change;
    EXPECT_EQ(entity.has_component<SpriteSheetComponent>(),
              entity.components.entries().count(SpriteSheetComponent::type_key) != 0)
        << change;
  }

  TempHome home_;
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<GameObject> entity_;
  std::shared_ptr<TransformComponent> transform_;
  std::shared_ptr<SpriteComponent> sprite_;
};

TEST_F(FoundComponents, EveryChangeOfTheMapIsSeenByTheNextAsk) {
  struct Case {
    const char* change;
    std::function<void(GameObject&)> apply;
  };
  // Makes a new object on each call. An entry replaced with it keeps its key and type, so only the
  // address shows that the kept answer is out of date.
  const auto other_transform = [] { return Engine::create<TransformComponent>().lock(); };
  const std::vector<Case> cases = {
      {"an entry replaced by index", [&](GameObject& e) { e.components["transform"] = other_transform(); }},
      {"an entry erased by key", [](GameObject& e) { e.components.erase("sprite"); }},
      {"an entry erased by position", [](GameObject& e) { e.components.erase(e.components.find("transform")); }},
      {"an entry added in place", [](GameObject& e) {
         // The holder starts without a sheet, so this is a new key and the third place of the
         // result must go from null to the new component.
         e.components.emplace(SpriteSheetComponent::type_key, Engine::create<SpriteSheetComponent>().lock());
       }},
      {"an entry written through a look-up", [&](GameObject& e) { e.components.find("transform")->second = other_transform(); }},
      {"an entry written through an iteration", [](GameObject& e) {
         // The pointers are written after the map has handed out references to them, so the map is
         // not called at the moment of the change. It must treat a writable iteration itself as a
         // possible change.
         for (auto& [key, component] : e.components) component.reset();
       }},
      {"a component of another type under the key", [](GameObject& e) {
         // The transform look-up must now give null and not a sprite taken for a transform, while
         // the sprite under its own key is still found.
         e.components["transform"] = Engine::create<SpriteComponent>().lock();
       }},
      {"the map emptied", [](GameObject& e) { e.components.clear(); }},
      {"the map assigned from another entity's", [&](GameObject& e) {
         // The other entity is gone when the case returns, so the answers must come from this
         // entity's own map. That map then has a transform and no sprite.
         GameObject other;
         other.components["transform"] = other_transform();
         e.components = other.components;
       }},
      {"the map moved from", [](GameObject& e) { ComponentMap taken = std::move(e.components); }},
      {"the map moved into", [&](GameObject& e) {
         ComponentMap fresh;
         fresh["transform"] = other_transform();
         e.components = std::move(fresh);
       }},
      {"a component removed by type", [](GameObject& e) { e.remove_component<SpriteComponent>(); }},
      {"a component added", [](GameObject& e) { e.add_component(Engine::create<SpriteSheetComponent>().lock()); }},
      {"the member read from data", [](GameObject& e) {
         const json::Document entry = json::parse(R"({"!sprite": {"class": "component", "type": "sprite"}})");
         MemberCodec<ComponentMap>::read(e.components, entry);
       }},
      {"the member copied", [&](GameObject& e) {
         GameObject other;
         other.components[SpriteSheetComponent::type_key] = Engine::create<SpriteSheetComponent>().lock();
         MemberCodec<ComponentMap>::copy(other.components, e.components);
       }},
  };
  int made = 0;
  for (const Case& c : cases) {
    // A new name and a new entity for each case, so each starts with just a transform and a sprite
    // and no case depends on the one before.
    auto entity = holder("case_" + std::to_string(++made));
    // Asking before the change matters: it leaves the entity with a kept answer that can go stale.
    // Without it, the check after the change could be the first ask and would pass even if changes
    // went unnoticed.
    expect_as_searched(*entity, c.change);
    c.apply(*entity);
    expect_as_searched(*entity, c.change);
  }
}

TEST_F(FoundComponents, ReadingAMapThatStandsSearchesNothingAndAChangeCostsOneSearch) {
  // The first ask after the entity was made indexes its map.
  expect_as_searched(*entity_, "made");
  // The counter is not tied to this entity, so only its difference across the loop says anything.
  const uint64_t before = component_map_searches.load();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(entity_->get_component<TransformComponent>(), transform_);
    EXPECT_EQ(std::get<1>(found(*entity_)), sprite_.get());
    // A component that is absent must be answered from the index too; a miss that led to a new
    // search each time would raise the count.
    EXPECT_FALSE(entity_->has_component<SpriteSheetComponent>());
  }
  EXPECT_EQ(component_map_searches.load(), before);
  entity_->add_component(Engine::create<SpriteSheetComponent>().lock());
  // Read after the add, so a search made by the add itself would not count. Of the 100 asks that
  // follow, the first may search once and the other 99 not at all.
  const uint64_t changed = component_map_searches.load();
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(entity_->has_component<SpriteSheetComponent>());
  EXPECT_EQ(component_map_searches.load(), changed + 1);
}

TEST_F(FoundComponents, AMapOfManyEntriesIsIndexedWhole) {
  // More entries than the index holds beside the entity.
  const std::vector<std::string> keys = {"extra_a", "extra_b", "extra_c", "extra_d", "extra_e", "extra_f", "extra_g"};
  // The extra entries are transforms as well, under other keys. The transform look-up must still
  // give the one under its own type's key and not just some entry of the right type.
  for (const std::string& key : keys) entity_->components[key] = Engine::create<TransformComponent>().lock();
  entity_->add_component(Engine::create<SpriteSheetComponent>().lock());
  expect_as_searched(*entity_, "nine entries");
  entity_->components.erase("extra_a");
  // One entry that no look-up asks for and one that they do ask for are gone; the sprite must now
  // be null while the transform and the sheet are still found.
  entity_->remove_component<SpriteComponent>();
  expect_as_searched(*entity_, "seven entries");
}

TEST_F(FoundComponents, AskingForOtherTypesInBetweenAndCopyingTheEntityKeepEachAnswerItsOwn) {
  EXPECT_EQ(found(*entity_), searched(*entity_));
  // Here place 0 means the sprite, while in found() it means the transform. An answer kept by
  // place and not by type would be wrong here or in the repeat of the first ask below.
  EXPECT_EQ(std::get<0>(entity_->find_components<SpriteComponent>()), sprite_.get());
  EXPECT_EQ(found(*entity_), searched(*entity_));

  // A copy holds the same entries at first, then its own.
  GameObject copy(*entity_);
  // The copy is compared with the original's map, so it must lead to the same component objects
  // and not to duplicates of them.
  EXPECT_EQ(found(copy), searched(*entity_));
  copy.components["sprite"] = Engine::create<SpriteComponent>().lock();
  EXPECT_EQ(found(copy), searched(copy));
  EXPECT_EQ(found(*entity_), searched(*entity_));
  // Makes sure the two sprites really differ; otherwise the two checks above could pass with both
  // entities still sharing one.
  EXPECT_NE(std::get<1>(found(copy)), std::get<1>(found(*entity_)));
}

}  // namespace
}  // namespace Corvale::testing
