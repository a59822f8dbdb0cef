/*
 * Exercises the registries that hold systems, entities and components, checking the order of their
 * walks and what removing, clearing, cloning and copying leave behind. Objects mostly enter
 * through make, which builds one from a JSON entry and files it under its class. The tests then
 * read names back with walk or look objects up with get, whose weak result is expired when nothing
 * is filed. Instances and archetypes are kept apart, so one name can stand in both. Systems walk
 * in load order, entities in name order.
 */
#include "reflection_fixture.hpp"

#include "core/reflection/register_type.hpp"

#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

// Stands in for the editor system, which a reload keeps.
class KeptSystem : public Type<System, KeptSystem> {
 public:
  static constexpr const char* type_key_text = "editor";
  static const Schema schema;
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
};
const Schema KeptSystem::schema{2, {}};

class Registries : public EngineTest {
 protected:
  // The visitor collects names in the order the registry calls it, so a comparison with a vector
  // checks order as well as content.
  std::vector<std::string> walk(const std::shared_ptr<RegistryBase>& registry, bool archetypes = false) {
    std::vector<std::string> names;
    auto visit = [&](const std::shared_ptr<Object>& object) { names.push_back(object->name); };
    if (archetypes) {
      registry->for_each_archetype(visit);
    } else {
      registry->for_each(visit);
    }
    return names;
  }
};

TEST_F(Registries, SystemsRunInLoadOrderAndAReplacementKeepsThePlace) {
  // This argument is separate from the type key, although KeptSystem has the same text for both.
  register_type<KeptSystem>("editor");
  // Counted after the registration above, so that both later checks show clearing drops objects
  // but no builders.
  const auto builder_count = systems()->builders.size();
  // Load order differs from name order here: sorted names would give editor, probe, probe_bank,
  // probe_second.
  make(R"({"class": "system", "type": "probe_second"})");
  make(R"({"class": "system", "type": "probe"})");
  make(R"({"class": "system", "type": "editor"})");
  make(R"({"class": "system", "type": "probe_bank", "data": {"lang": "en"}})");
  EXPECT_EQ(walk(systems()), (std::vector<std::string>{"probe_second", "probe", "editor", "probe_bank"}));

  // Holding the old system keeps it alive past its replacement, so the new one cannot reuse its
  // address and the inequality below means something.
  auto old_probe = systems()->get("probe").lock();
  auto new_probe = make(R"({"class": "system", "type": "probe"})");
  EXPECT_NE(old_probe, new_probe);
  EXPECT_EQ(walk(systems()), (std::vector<std::string>{"probe_second", "probe", "editor", "probe_bank"}));
  // Names alone cannot show which object holds the place; index 1 must now hold the new probe.
  EXPECT_EQ(systems()->load_order.at(1), new_probe);

  systems()->remove("probe_second");
  EXPECT_EQ(walk(systems()), (std::vector<std::string>{"probe", "editor", "probe_bank"}));

  // Each archetype shares its name with a filed system, so the clear below has to sort out both
  // collections.
  make(R"({"class": "system", "type": "editor", "archetype": "editor"})");
  make(R"({"class": "system", "type": "probe", "archetype": "probe"})");
  // From probe, editor, probe_bank only editor stays, and of the two archetypes only editor.
  systems()->clear("editor");
  EXPECT_EQ(walk(systems()), std::vector<std::string>{"editor"});
  EXPECT_EQ(walk(systems(), true), std::vector<std::string>{"editor"});
  EXPECT_FALSE(systems()->get("editor").expired());
  EXPECT_EQ(systems()->builders.size(), builder_count);

  // After a reload the kept system comes first.
  make(R"({"class": "system", "type": "probe"})");
  // The clear gave up the old place of probe, so making it again appends it after editor instead
  // of replacing it in front.
  EXPECT_EQ(walk(systems()), (std::vector<std::string>{"editor", "probe"}));

  // This time the kept system and its archetype go too, while the builders and the schema remain
  // for later loads.
  systems()->clear("");
  EXPECT_TRUE(walk(systems()).empty());
  EXPECT_TRUE(systems()->archetypes.empty());
  EXPECT_EQ(systems()->builders.size(), builder_count);
  EXPECT_TRUE(systems()->get_schema());
}

TEST_F(Registries, EntitiesWalkByNameAndArchetypesAreSeparate) {
  for (const char* name : {"zeta", "alpha", "Mid"}) {
    make(std::string(R"({"class": "entity", "type": "game_object", "name": ")") + name + "\"}");
  }
  make(R"({"class": "entity", "type": "game_object", "archetype": "alpha"})");
  // The order is by character value, not alphabetical without case: "Mid" precedes "alpha" because
  // capitals sort before small letters.
  EXPECT_EQ(walk(entities()), (std::vector<std::string>{"Mid", "alpha", "zeta"}));
  EXPECT_EQ(walk(entities(), true), std::vector<std::string>{"alpha"});
  EXPECT_NE(entities()->get("alpha").lock(), entities()->get_archetype("alpha").lock());
  std::vector<std::string> all;
  entities()->for_each_all([&](const std::shared_ptr<Object>& object) { all.push_back(object->name); });
  // Instances come first and archetypes after them, so "alpha" appears twice, once for each
  // object.
  EXPECT_EQ(all, (std::vector<std::string>{"Mid", "alpha", "zeta", "alpha"}));
  // Removing a name that is not filed must be harmless; removing "alpha" then takes the instance
  // and leaves the archetype.
  entities()->remove("nobody");
  entities()->remove("alpha");
  EXPECT_TRUE(entities()->get("alpha").expired());
  EXPECT_FALSE(entities()->get_archetype("alpha").expired());
}

TEST_F(Registries, WalksSurviveCallbacksThatAddAndRemove) {
  for (const char* name : {"a", "b", "c"}) {
    make(std::string(R"({"class": "entity", "type": "game_object", "name": ")") + name + "\"}");
  }
  std::vector<std::string> visited;
  // At "a" the callback removes "b", adds "bb" and removes "a" itself. The walk must then skip
  // "b", go on to "c", and leave "bb" for a later walk although it sorts before "c".
  entities()->for_each([&](const std::shared_ptr<Object>& object) {
    visited.push_back(object->name);
    if (object->name == "a") {
      entities()->remove("b");
      make(R"({"class": "entity", "type": "game_object", "name": "bb"})");
    }
    entities()->remove(object->name);
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(walk(entities()), std::vector<std::string>{"bb"});

  make(R"({"class": "system", "type": "probe"})");
  make(R"({"class": "system", "type": "probe_second"})");
  std::vector<std::string> systems_visited;
  // Load order gives the same promise: probe_second is removed before its turn, and the probe_bank
  // added meanwhile is not visited.
  systems()->for_each([&](const std::shared_ptr<Object>& object) {
    systems_visited.push_back(object->name);
    systems()->remove("probe_second");
    make(R"({"class": "system", "type": "probe_bank"})");
  });
  EXPECT_EQ(systems_visited, std::vector<std::string>{"probe"});
}

TEST_F(Registries, CloneCopyAndGet) {
  make(R"({"class": "component", "type": "probe_sprite", "archetype": "button", "data": {"alpha": 2}})");
  auto source = make(R"({"class": "component", "type": "probe_sprite", "name": "src", "inherit": "button"})");
  auto clone = components()->clone(source).lock();
  ASSERT_TRUE(clone);
  // A clone is named from the general prefix, not from its type key or its source.
  EXPECT_EQ(clone->name.rfind("CVID_", 0), 0u);
  // The clone keeps the archetype of its source, "button", whereas copy below records the source
  // itself, "src".
  EXPECT_EQ(clone->get_archetype(), "button");
  EXPECT_EQ(std::dynamic_pointer_cast<ProbeSprite>(clone)->alpha, 2.0f);
  // A GameObject is an entity, so the component registry answers with an expired pointer.
  EXPECT_TRUE(components()->clone(std::make_shared<GameObject>()).expired());

  auto target = std::make_shared<ProbeSprite>();
  target->name = "t";
  components()->copy(source, target);
  EXPECT_EQ(target->archetype, "src");
  EXPECT_EQ(target->name, "t");
  EXPECT_EQ(target->name_space, source->get_namespace());
  // copy fills the target but does not file it; and get searches instances only, so the archetype
  // "button" is not found either.
  EXPECT_TRUE(components()->get("t").expired());
  EXPECT_TRUE(components()->get("button").expired());
  // A wrong class is not filed.
  components()->add_instance("x", std::make_shared<GameObject>());
  EXPECT_TRUE(components()->get("x").expired());
}

TEST_F(Registries, RegistriesAreMadeOnFirstRequestAndNotWithoutEngine) {
  EXPECT_EQ(engine_->registries.size(), 3u);
  EXPECT_EQ(entities()->get_schema(), entities()->get_schema());
  EXPECT_EQ(entities()->get_schema()->bindings.at("active"), Entity::schema.bindings.at("active"));
  // A registry of the wrong kind under the "entity" key must give null, not a pointer cast to a
  // type it is not.
  engine_->registries["entity"] = std::make_shared<Registry<System>>();
  EXPECT_EQ(get_registry<Entity>(), nullptr);
  // The fixture's own handle goes first, then the engine, so the calls below run without one and
  // must answer empty instead of failing.
  engine_.reset();
  Engine::destroy_instance();
  EXPECT_EQ(get_registry<Component>(), nullptr);
  register_type<ProbeSprite>("game");
  EXPECT_TRUE(Engine::create<GameObject>("x").expired());
  EXPECT_TRUE(Engine::get_system<ProbeSystem>().expired());
}

}  // namespace
}  // namespace Corvale::testing
