// Saving a copy of an object and reading it back gives the same values, also when the
// copy was made from an instance (a clone, a copy of a copy) and not an archetype.
#include "core/reflection_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Corvale::testing {
namespace {

using CloneRoundTrip = EngineTest;

std::shared_ptr<ProbeSprite> sprite_of(const std::shared_ptr<Object>& object) {
  auto entity = std::dynamic_pointer_cast<Entity>(object);
  if (!entity) return nullptr;
  auto found = entity->components.find("sprite");
  return found == entity->components.end() ? nullptr : std::dynamic_pointer_cast<ProbeSprite>(found->second);
}

// Before the mend the clone's component took the instance's component as its
// archetype; it was written against it (so with nothing in "data") under an "inherit"
// that no reader could find, and came back with default values.
TEST_F(CloneRoundTrip, AClonedEntityKeepsItsComponentValues) {
  make(R"({"class": "component", "type": "probe_sprite", "archetype": "probe_sprite", "data": {"alpha": 0.25}})");
  make(R"({"class": "entity", "type": "game_object", "archetype": "tree", "data": {"components": {
      "sprite": {"class": "component", "type": "probe_sprite", "data": {"image_file": "tree.png"}}}}})");
  auto oak = make(R"({"class": "entity", "type": "game_object", "name": "oak", "inherit": "tree", "data": {
      "components": {"sprite": {"class": "component", "type": "probe_sprite", "data": {"depth_offset": 3}}}}})");
  ASSERT_TRUE(sprite_of(oak));
  ASSERT_EQ(sprite_of(oak)->depth, 3);

  auto clone = entities()->clone(oak).lock();
  ASSERT_TRUE(clone);
  ASSERT_TRUE(sprite_of(clone));
  sprite_of(clone)->frames = {4, 5};
  const std::string text = serialized(clone);
  const std::string name = clone->name;
  entities()->remove(name);
  clone.reset();

  auto read_back = make(text);
  ASSERT_TRUE(read_back) << text;
  EXPECT_EQ(read_back->name, name);
  EXPECT_EQ(read_back->get_archetype(), "tree");
  auto sprite = sprite_of(read_back);
  ASSERT_TRUE(sprite) << text;
  EXPECT_EQ(sprite->image_file, "tree.png") << text;
  EXPECT_EQ(sprite->depth, 3) << text;
  EXPECT_EQ(sprite->alpha, 0.25f) << text;
  EXPECT_EQ(sprite->frames, (std::vector<int32_t>{4, 5})) << text;
}

// A clone of a clone, saved and read back, and then saved again: the same entry.
TEST_F(CloneRoundTrip, AConeOfACloneReadsBackAndSavesTheSame) {
  make(R"({"class": "entity", "type": "game_object", "archetype": "bush", "data": {"components": {
      "sprite": {"class": "component", "type": "probe_sprite", "data": {"alpha": 0.5}}}}})");
  auto first = make(R"({"class": "entity", "type": "game_object", "name": "first", "inherit": "bush"})");
  auto second = entities()->clone(first).lock();
  ASSERT_TRUE(second);
  sprite_of(second)->image_file = "second.png";
  auto third = entities()->clone(second).lock();
  ASSERT_TRUE(third);
  sprite_of(third)->depth = 9;

  const std::string text = serialized(third);
  entities()->remove(third->name);
  third.reset();
  auto read_back = make(text);
  ASSERT_TRUE(sprite_of(read_back)) << text;
  EXPECT_EQ(sprite_of(read_back)->alpha, 0.5f) << text;
  EXPECT_EQ(sprite_of(read_back)->image_file, "second.png") << text;
  EXPECT_EQ(sprite_of(read_back)->depth, 9) << text;
  EXPECT_EQ(serialized(read_back).find("\"inherit\":\"CVID"), std::string::npos) << serialized(read_back);
}

// A held component replaced by one of another archetype still reads back as itself.
TEST_F(CloneRoundTrip, AReplacedComponentIsWrittenAgainstItsOwnArchetype) {
  make(R"({"class": "component", "type": "probe_sprite", "archetype": "glow", "data": {"alpha": 0.9}})");
  make(R"({"class": "entity", "type": "game_object", "archetype": "lamp", "data": {"components": {
      "sprite": {"class": "component", "type": "probe_sprite", "data": {"alpha": 0.1}}}}})");
  auto lamp = std::dynamic_pointer_cast<Entity>(
      make(R"({"class": "entity", "type": "game_object", "name": "lamp_1", "inherit": "lamp"})"));
  ASSERT_TRUE(lamp);
  auto glow = std::dynamic_pointer_cast<ProbeSprite>(components()->create("probe_sprite", "", "glow").lock());
  ASSERT_TRUE(glow);
  glow->depth = 2;
  lamp->components["sprite"] = glow;

  const std::string text = serialized(lamp);
  EXPECT_NE(text.find(R"("!sprite")"), std::string::npos) << text;
  entities()->remove("lamp_1");
  lamp.reset();
  auto read_back = make(text);
  ASSERT_TRUE(sprite_of(read_back)) << text;
  EXPECT_EQ(sprite_of(read_back)->alpha, 0.9f) << text;
  EXPECT_EQ(sprite_of(read_back)->depth, 2) << text;
}

}  // namespace
}  // namespace Corvale::testing
