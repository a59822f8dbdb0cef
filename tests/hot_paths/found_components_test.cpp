// An entity keeps what it found of its components for the walks that ask every frame;
// whatever changes its component map, the next ask must answer as a fresh search would.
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

#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace Corvale::testing {
namespace {

class FoundComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    register_engine_types("engine");
    register_component_types("engine");
    entity_ = holder("holder");
    transform_ = entity_->get_component<TransformComponent>();
    sprite_ = entity_->get_component<SpriteComponent>();
  }
  void TearDown() override {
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
  static Found found(const Entity& entity) {
    return entity.find_components<TransformComponent, SpriteComponent, SpriteSheetComponent>();
  }
  // What a search of the map finds, without anything kept.
  static Found searched(const Entity& entity) {
    return {entity.get_component<TransformComponent>().get(), entity.get_component<SpriteComponent>().get(),
            entity.get_component<SpriteSheetComponent>().get()};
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
  const auto other_transform = [] { return Engine::create<TransformComponent>().lock(); };
  const std::vector<Case> cases = {
      {"an entry replaced by index", [&](GameObject& e) { e.components["transform"] = other_transform(); }},
      {"an entry erased by key", [](GameObject& e) { e.components.erase("sprite"); }},
      {"an entry erased by position", [](GameObject& e) { e.components.erase(e.components.find("transform")); }},
      {"an entry added in place", [](GameObject& e) {
         e.components.emplace(SpriteSheetComponent::type_key, Engine::create<SpriteSheetComponent>().lock());
       }},
      {"an entry written through a look-up", [&](GameObject& e) { e.components.find("transform")->second = other_transform(); }},
      {"an entry written through an iteration", [](GameObject& e) {
         for (auto& [key, component] : e.components) component.reset();
       }},
      {"a component of another type under the key", [](GameObject& e) {
         e.components["transform"] = Engine::create<SpriteComponent>().lock();
       }},
      {"the map emptied", [](GameObject& e) { e.components.clear(); }},
      {"the map assigned from another entity's", [&](GameObject& e) {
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
    auto entity = holder("case_" + std::to_string(++made));
    ASSERT_EQ(found(*entity), searched(*entity)) << c.change;
    c.apply(*entity);
    EXPECT_EQ(found(*entity), searched(*entity)) << c.change;
  }
}

TEST_F(FoundComponents, AskingForOtherTypesInBetweenAndCopyingTheEntityKeepEachAnswerItsOwn) {
  EXPECT_EQ(found(*entity_), searched(*entity_));
  EXPECT_EQ(std::get<0>(entity_->find_components<SpriteComponent>()), sprite_.get());
  EXPECT_EQ(found(*entity_), searched(*entity_));

  // A copy holds the same entries at first, then its own.
  GameObject copy(*entity_);
  EXPECT_EQ(found(copy), searched(*entity_));
  copy.components["sprite"] = Engine::create<SpriteComponent>().lock();
  EXPECT_EQ(found(copy), searched(copy));
  EXPECT_EQ(found(*entity_), searched(*entity_));
  EXPECT_NE(std::get<1>(found(copy)), std::get<1>(found(*entity_)));
}

}  // namespace
}  // namespace Corvale::testing
