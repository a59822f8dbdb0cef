// The entity registry keeps, for a walk that skips all but a few of its entities, the
// entities the walk would not skip, in its name order. Whatever changes the registry or
// a filed entity's components, the next read must answer exactly what a fresh walk over
// the whole registry finds.
#include "components/animation_component.hpp"
#include "components/component_types.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/member_codec.hpp"
#include "support/temp_home.hpp"
#include "utility/json.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvale::testing {
namespace {

// The animation's test: a game object with an animation and a sprite sheet.
bool animatable(const Entity& entity) {
  // The cast works on the address, so an entity of another class gives null and the test is false,
  // with nothing thrown. It alone keeps out q_scene below, which carries both components but is a
  // scene.
  return dynamic_cast<const GameObject*>(&entity) && entity.find_component<AnimationComponent>() &&
         entity.find_component<SpriteSheetComponent>();
}
// A second test read beside it: anything with a sprite.
bool drawn(const Entity& entity) { return entity.has_component<SpriteComponent>(); }

using Found = std::vector<std::pair<std::string, const Entity*>>;

// Each test changes the registry or a component map, then compares what the index answers with a
// walk that tests every filed entity anew. The expected answer is thus worked out from the
// registry as it stands and not written down, so cases can be added without listing members by
// hand.
class EntityIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::destroy_instance();
    engine_ = Engine::get().lock();
    register_engine_types("engine");
    register_component_types("engine");
  }
  // The fixture's own pointer is dropped first; while it is held, the old engine would stay alive
  // past the destroy call.
  void TearDown() override {
    engine_.reset();
    Engine::destroy_instance();
  }

  static std::shared_ptr<Registry<Entity>> entities() { return get_registry<Entity>(); }

  // The object is filed by its creation and gets its components afterwards, so its map changes
  // twice while it is already in the registry. It passes the animation test only after the second
  // add.
  static std::shared_ptr<GameObject> animated(const std::string& name) {
    auto made = Engine::create<GameObject>(name).lock();
    made->add_component(Engine::create<AnimationComponent>().lock());
    made->add_component(Engine::create<SpriteSheetComponent>().lock());
    return made;
  }
  // What the index answers, and what a walk over every filed entity finds.
  static Found indexed(EntityIndexes::Test test) {
    Found found;
    // Name and address are kept together, so comparing two lists checks the order, the name an
    // entity is filed under and which object it is. A replacement under an old name therefore
    // counts as a difference.
    for (const auto& [name, entity] : entities()->members(test)) found.emplace_back(name, entity.get());
    return found;
  }
  static Found walked(EntityIndexes::Test test) {
    Found found;
    for (const auto& [name, entity] : entities()->instances) {
      // An entry may hold no entity, and the tests take a reference, so the pointer is checked
      // before the test is called.
      if (entity && test(*entity)) found.emplace_back(name, entity.get());
    }
    return found;
  }
  void expect_true(const std::string& change) {
    EXPECT_EQ(indexed(&animatable), walked(&animatable)) << change;
    EXPECT_EQ(indexed(&drawn), walked(&drawn)) << change;
    // Whether each entity met so far is filed under its own name, as a search says.
    for (const auto& [name, entity] : entities()->instances) met_.push_back(entity);
    for (const auto& entity : met_) {
      auto filed = entities()->instances.find(entity->name);
      // Finding the name is not enough, since another entity may have been filed under it since;
      // the addresses must match as well.
      const bool searched = filed != entities()->instances.end() && filed->second == entity;
      EXPECT_EQ(entities()->files_under_own_name(*entity), searched) << change << ": " << entity->name;
    }
  }

  // Declared first and so destroyed last, after the engine pointer and the entities held below.
  TempHome home_;
  std::shared_ptr<Engine> engine_;
  // Removed from the registry, held by the test.
  std::shared_ptr<GameObject> left_behind_;
  // Shared pointers keep entities alive after the registry has let them go, so removed ones can
  // still be asked about. Each call of expect_true adds the whole registry again, so one entity
  // may stand here many times.
  std::vector<std::shared_ptr<Entity>> met_;
};

TEST_F(EntityIndex, EveryChangeOfTheRegistryOrOfAFiledMapIsSeenByTheNextRead) {
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const auto object = [](const std::string& name) {
    // The name must be filed, as the result of the search is used without a check. A case that
    // calls this has to run before its object is removed or cleared away.
    return std::dynamic_pointer_cast<GameObject>(entities()->instances.find(name)->second);
  };
  // The cases run in this order on one registry, and later ones build on earlier ones: h_anim, for
  // example, gives its map to c_half before it is moved from. Moving a case can change what the
  // following ones start with.
  const std::vector<Case> cases = {
      {"an animated object filed", [] { animated("b_new"); }},
      {"a sheet added to an object with an animation", [&] {
         // c_half starts with an animation only, so this add makes it pass the test, and it must
         // appear between b_new and d_anim rather than at the end.
         object("c_half")->add_component(Engine::create<SpriteSheetComponent>().lock());
       }},
      {"a component removed by type", [&] { object("a_anim")->remove_component<AnimationComponent>(); }},
      {"an entry erased by key", [&] { object("d_anim")->components.erase(SpriteSheetComponent::type_key); }},
      {"a component of another type under the key", [&] {
         // The key stays and only the object behind it changes type, so an index that watched just
         // the keys would miss it.
         object("e_anim")->components[AnimationComponent::type_key] = Engine::create<TransformComponent>().lock();
       }},
      {"an entry emptied through an iteration", [&] {
         for (auto& [key, component] : object("f_anim")->components) {
           // The key stays with a null pointer behind it. The write goes through a reference the
           // loop handed out, with no call on the entity that could announce it.
           if (key == SpriteSheetComponent::type_key) component.reset();
         }
       }},
      {"the map emptied", [&] { object("g_anim")->components.clear(); }},
      {"the map assigned from another entity's", [&] {
         object("c_half")->components = object("h_anim")->components;
       }},
      {"the map moved from", [&] { ComponentMap taken = std::move(object("h_anim")->components); }},
      {"the map moved into", [&] {
         ComponentMap fresh;
         fresh[AnimationComponent::type_key] = Engine::create<AnimationComponent>().lock();
         fresh[SpriteSheetComponent::type_key] = Engine::create<SpriteSheetComponent>().lock();
         object("i_plain")->components = std::move(fresh);
       }},
      {"the member read from data", [&] {
         const json::Document entry = json::parse(
             R"({"!animation": {"class": "component", "type": "animation"},
                 "spritesheet": {"class": "component", "type": "spritesheet"}})");
         MemberCodec<ComponentMap>::read(object("j_plain")->components, entry);
       }},
      {"a sprite added, seen by the second index only", [&] {
         object("j_plain")->add_component(Engine::create<SpriteComponent>().lock());
       }},
      {"the members copied over a filed object", [&] {
         entities()->copy(object("k_anim"), object("i_plain"));
         entities()->copy(object("c_half"), object("k_anim"));
       }},
      {"an object removed", [] { entities()->remove("l_anim"); }},
      {"an object taken out of the map itself", [] { entities()->instances.erase("m_anim"); }},
      {"an object replaced under its name", [] {
         // No component map of n_anim changes here: the animated object has to leave the answer
         // only because another one takes its name.
         auto plain = Engine::create<GameObject>("plain_other").lock();
         entities()->add_instance("n_anim", plain);
       }},
      {"an object filed under a new name", [&] { entities()->add_instance("zz_renamed", object("o_anim")); }},
      {"an object named anew by an entry", [&] {
         const json::Document entry = json::parse(R"({"class": "entity", "type": "game_object", "name": "p_moved"})");
         Engine::create_from_json(entry, object("p_anim"));
       }},
      {"a scene with both components, which is no game object", [] {
         auto scene = Engine::create<Scene>("q_scene").lock();
         scene->add_component(Engine::create<AnimationComponent>().lock());
         scene->add_component(Engine::create<SpriteSheetComponent>().lock());
       }},
      {"an object filed and changed before the next read", [] {
         // No read falls between these steps. r_quick loses its sheet and regains it, so it must
         // be found; s_gone is filed and removed, so it must not be.
         auto made = animated("r_quick");
         made->remove_component<SpriteSheetComponent>();
         made->add_component(Engine::create<SpriteSheetComponent>().lock());
         auto gone = animated("s_gone");
         entities()->remove("s_gone");
       }},
      {"a change of a map that left the registry", [this] {
         // This object is no longer filed, so its new sprite must not bring it into the second
         // answer.
         left_behind_->add_component(Engine::create<SpriteComponent>().lock());
       }},
      {"the registry cleared but for one", [] { entities()->clear("t_kept"); }},
      {"objects filed after the clear", [] {
         // The clear before this took the earlier objects away, so from here on cases make what
         // they need and do not look up old names.
         animated("u_after");
         Engine::create<GameObject>("v_plain").lock()->add_component(Engine::create<SpriteComponent>().lock());
       }},
      {"the registry cleared", [] { entities()->clear(""); }},
      {"an object filed into the empty registry", [] { animated("w_last"); }},
  };

  for (const char* name : {"a_anim", "d_anim", "e_anim", "f_anim", "g_anim", "h_anim", "k_anim", "l_anim", "m_anim",
                           "n_anim", "o_anim", "p_anim", "t_kept"}) {
    animated(name);
  }
  for (const char* name : {"c_half", "i_plain", "j_plain"}) {
    auto made = Engine::create<GameObject>(name).lock();
    // The name is a plain character pointer, and comparing it directly would compare addresses,
    // hence the string. Only c_half gets a component; the other two start with none.
    if (std::string(name) == "c_half") made->add_component(Engine::create<AnimationComponent>().lock());
  }
  left_behind_ = animated("x_left");
  entities()->remove("x_left");
  // Gives the second test something to find from the start. Once a_anim loses its animation, it
  // must leave the first answer and stay in the second.
  object("a_anim")->add_component(Engine::create<SpriteComponent>().lock());
  // This reads both tests before the first case, so the cases check that an existing index follows
  // changes and not merely that a new one is built correctly.
  expect_true("before any change");
  for (const Case& c : cases) {
    c.apply();
    expect_true(c.change);
  }
}

TEST_F(EntityIndex, AnIndexMadeLateAndOneReadRarelyAnswerAsAFreshWalk) {
  // Filed and changed long before the first read, and more than the registry keeps
  // aside between reads.
  for (int i = 0; i < 600; ++i) {
    auto made = animated("early_" + std::to_string(i));
    // Every third object loses its animation, 200 of the 600, which leaves 400 for the first read
    // to find.
    if (i % 3 == 0) made->remove_component<AnimationComponent>();
  }
  EXPECT_EQ(indexed(&animatable), walked(&animatable));
  for (int i = 0; i < 600; ++i) {
    // This removes 120 objects, 40 of which had already lost their animation, so 80 leave the
    // answer. The next line files 86 new ones, which makes 400 - 80 + 86 = 406.
    if (i % 5 == 0) entities()->remove("early_" + std::to_string(i));
    if (i % 7 == 0) animated("late_" + std::to_string(i));
  }
  // The second test is read here for the first time, after all the filing and removing. None of
  // these objects has a sprite, so none may be found.
  EXPECT_EQ(indexed(&drawn), walked(&drawn));
  EXPECT_EQ(indexed(&animatable), walked(&animatable));
}

}  // namespace
}  // namespace Corvale::testing
