/*
 * Checks how generate_unique_id joins a prefix to a running counter, and which names objects get
 * when none is given. The counter is shared by all prefixes, so the tests read it first and expect
 * offsets from that start. A draw passes over names held by instances in the registries, and
 * without an engine it takes no number.
 */
#include "reflection_fixture.hpp"

#include "core/ecs/object.hpp"

#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

using ObjectNames = EngineTest;

TEST_F(ObjectNames, CounterStepsOncePerDrawAndPrefixesTheNumber) {
  const uint32_t start = unique_id_counter;
  EXPECT_EQ(generate_unique_id("transform"), "transform_" + std::to_string(start + 1));
  // An empty prefix falls back to "CVID", and the number runs on from the draw before instead of
  // starting anew for each prefix.
  EXPECT_EQ(generate_unique_id(""), "CVID_" + std::to_string(start + 2));
  EXPECT_EQ(generate_unique_id("CVID"), "CVID_" + std::to_string(start + 3));
  EXPECT_EQ(unique_id_counter, start + 3);
}

TEST_F(ObjectNames, DrawSkipsNamesThatAnInstanceHolds) {
  const uint32_t start = unique_id_counter;
  const std::string taken_in_components = "probe_sprite_" + std::to_string(start + 1);
  // One name is taken among components and the other among systems, so the draw has to look beyond
  // a single registry.
  const std::string taken_in_systems = "probe_sprite_" + std::to_string(start + 2);
  ASSERT_FALSE(components()->create("probe_sprite", taken_in_components).expired());
  ASSERT_FALSE(systems()->create("probe", taken_in_systems).expired());
  // An archetype of the next name does not count.
  make(R"({"class": "component", "type": "probe_sprite", "archetype": "probe_sprite_)" + std::to_string(start + 3) +
       R"("})");
  EXPECT_EQ(generate_unique_id("probe_sprite"), "probe_sprite_" + std::to_string(start + 3));
  // Both taken numbers were used up on the way, and filing objects under given names drew none.
  EXPECT_EQ(unique_id_counter, start + 3);
}

TEST_F(ObjectNames, WithoutEngineTheNameIsUnknownAndTheCounterStays) {
  engine_.reset();
  Engine::destroy_instance();
  const uint32_t start = unique_id_counter;
  EXPECT_EQ(generate_unique_id("transform"), "CVID_UNKNOWN");
  EXPECT_EQ(unique_id_counter, start);
}

// Not a Type: no keys and so no registry, and asking creates none.
class Plain : public Component {};

TEST_F(ObjectNames, ObjectOutsideTypeHasNoKeysAndNoRegistry) {
  auto plain = std::make_shared<Plain>();
  EXPECT_EQ(plain->category(), "");
  EXPECT_EQ(plain->type_name(), "");
  const auto before = engine_->registries.size();
  EXPECT_EQ(plain->get_registry(), nullptr);
  EXPECT_EQ(engine_->registries.size(), before);
  plain->set_name("a");
  // Renaming an object to the name it already has must leave that name intact, even with no
  // registry behind it.
  plain->set_name(plain->name);
  EXPECT_EQ(plain->name, "a");
}

TEST_F(ObjectNames, UnnamedObjectsAreNamedByTypeKey) {
  const uint32_t start = unique_id_counter;
  auto object = Engine::create<GameObject>().lock();
  ASSERT_TRUE(object);
  EXPECT_EQ(object->name, "game_object_" + std::to_string(start + 1));
  auto system = Engine::create<ProbeSystem>().lock();
  ASSERT_TRUE(system);
  // A system takes its bare type key and draws no number, which is why the clone below gets start
  // + 2 and not start + 3.
  EXPECT_EQ(system->name, "probe");
  auto clone = entities()->clone(object).lock();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->name, "CVID_" + std::to_string(start + 2));
}

}  // namespace
}  // namespace Corvale::testing
