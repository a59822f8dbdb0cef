/*
 * Pins down how schemas order their keys and how bindings read, write, copy and tweak members.
 * Most tests go through a builder: extract() feeds JSON to the bindings in key order, and
 * condense() writes the object back as entry text to compare. The later tests call single bindings
 * directly to reach mismatched classes and null objects. The parameterized suites pair an input
 * with the state expected after it, so another reading rule is one more row.
 */
#include "reflection_fixture.hpp"

#include "core/reflection/builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Corvale::testing {
namespace {

std::vector<std::string> keys_of(const Schema& schema) {
  std::vector<std::string> keys;
  // The order of the result is the map's own, which is also the order in which reading applies the
  // keys.
  for (const auto& [key, binding] : schema.bindings) keys.push_back(key);
  return keys;
}

TEST(Schema, KeysWalkInByteOrderAndTheFirstOfARepeatedKeyStays) {
  EXPECT_EQ(keys_of(ProbeTransform::schema), (std::vector<std::string>{"p", "position", "r", "x", "y"}));
  // The schema lists "lang" first, yet "banks" comes first here: listing order decides only which
  // of two equal keys stays.
  EXPECT_EQ(keys_of(ProbeBankSystem::schema), (std::vector<std::string>{"banks", "lang"}));
  // Compares pointers, so a second binding of the same member would not pass for the first.
  EXPECT_EQ(ProbeBankSystem::schema.bindings.at("banks"), ProbeBankSystem::first_banks);
  EXPECT_EQ(keys_of(Entity::schema), (std::vector<std::string>{"active", "children", "components", "parent", "parent_obs"}));
  EXPECT_EQ(keys_of(GameObject::schema), (std::vector<std::string>{"systems"}));
  EXPECT_TRUE(Scene::schema.bindings.empty());
  EXPECT_TRUE(Component::schema.bindings.empty());
  EXPECT_TRUE(System::schema.bindings.empty());
}

TEST(Schema, CopiesShareTheBindingObjects) {
  auto first = copy_schema(ProbeTransform::schema);
  auto second = copy_schema(ProbeTransform::schema);
  EXPECT_EQ(first->tag, ProbeTransform::schema.tag);
  for (const auto& [key, binding] : ProbeTransform::schema.bindings) {
    EXPECT_EQ(first->bindings.at(key), binding);
    EXPECT_EQ(second->bindings.at(key), binding);
  }
  // The copy has a map of its own, though its bindings are shared. If the erase reached the static
  // schema, later tests would miss "x" too.
  first->bindings.erase("x");
  EXPECT_EQ(ProbeTransform::schema.bindings.count("x"), 1u);
}

// Reading walks the keys in order, so a later key that touches the same member wins.
struct WalkCase {
  const char* data;
  // Expected after reading into a transform that starts at {0, 0}.
  Vector2D position;
};

class SchemaWalk : public EngineTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(SchemaWalk, LaterKeysWinOverEarlierOnes) {
  auto transform = std::make_shared<ProbeTransform>();
  json::Document data = json::parse(GetParam().data);
  components()->get_builder("probe_transform")->extract(transform, data);
  EXPECT_EQ(transform->position, GetParam().position) << GetParam().data;
}

// In the second case "y" stands first in the text but sorts after "position", so position gives
// {1, 2} and then y makes it {1, 5}. A plain number fills both fields, as 3 gives {3, 3}. The
// string "4", the value true and an array at the top change nothing.
INSTANTIATE_TEST_SUITE_P(Transform, SchemaWalk,
                         ::testing::Values(WalkCase{R"({"position": {"x": 1, "y": 2}, "x": 5})", {5, 2}},
                                           WalkCase{R"({"y": 5, "position": {"x": 1, "y": 2}})", {1, 5}},
                                           WalkCase{R"({"position": 3})", {3, 3}},
                                           WalkCase{R"({"x": 4})", {4, 0}},
                                           WalkCase{R"({"x": "4", "y": true})", {0, 0}},
                                           WalkCase{R"([{"x": 4}])", {0, 0}}));

// Written once, under the key whose binding is saved: one change is one line of a file.
TEST_F(EngineTest, AliasKeysReadInKeyOrderAndWriteUnderTheirSavedKey) {
  auto axis = std::make_shared<ProbeAxis>();
  auto builder = components()->get_builder("probe_axis");
  // "axis" sets unknown first and "position" then sets cursor, whatever their order in the text.
  json::Document data = json::parse(R"({"position": "cursor", "axis": "unknown"})");
  builder->extract(axis, data);
  EXPECT_EQ(axis->axis, Axis::cursor);
  // Here "delta" comes after "axis", so its unknown replaces the cursor just read.
  json::Document other = json::parse(R"({"axis": "cursor", "delta": "unknown"})");
  builder->extract(axis, other);
  EXPECT_EQ(axis->axis, Axis::unknown);

  axis->axis = Axis::cursor;
  axis->name = "a";
  json::Tokens tokens;
  builder->condense(tokens, axis, nullptr, false);
  // The brace right after "cursor" matters: it shows that neither "delta" nor "position" was
  // written as well.
  EXPECT_NE(join_tokens(tokens).find(R"("data":{"axis":"cursor"})"), std::string::npos) << join_tokens(tokens);
}

// The binding contract: a JSON value of the wrong type leaves the member as it was.
struct ReadCase {
  const char* data;
  const char* expected_full_data;  // the sprite's members written whole afterwards
};

class BindingRead : public EngineTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BindingRead, WrongTypesLeaveMembers) {
  auto sprite = std::make_shared<ProbeSprite>();
  // Every member starts away from its default, so a failed read that reset a member would show as
  // clearly as one that wrote a wrong value.
  sprite->image_file = "a.png";
  sprite->alpha = 0.5f;
  sprite->depth = 7;
  sprite->visible = true;
  sprite->frames = {1, 2};
  sprite->events = {{"a", {1}}};
  sprite->duration = Seconds(2.0f);
  auto builder = components()->get_builder("probe_sprite");
  json::Document data = json::parse(GetParam().data);
  builder->extract(sprite, data);
  json::Tokens tokens;
  builder->condense(tokens, sprite, nullptr, false);
  const std::string text = join_tokens(tokens);
  // Compares from "data" on, which leaves out the entry's leading fields. The brace added to the
  // expected text closes the entry itself.
  const std::string members = text.substr(text.find("\"data\":"));
  EXPECT_EQ(members, std::string("\"data\":") + GetParam().expected_full_data + "}") << GetParam().data;
}

// Mirrors the values set in the test above and has to change with them. Keys stand in byte order
// and floats carry six decimals.
constexpr const char* unchanged =
    R"({"alpha":0.500000,"depth_offset":7,"duration":2.000000,"events":{"a":[1]},"frames":[1,2],"image_file":"a.png","is_visible":true})";

// Types are not converted: 1 is no flag and true is no integer, though the integer 1 is taken for
// the float alpha. In the last row frames appends, so {1, 2} and [3] give [1,2,3]. The key "!a"
// replaces the list of "a", turning [1] into [2], while "b" is added beside it.
INSTANTIATE_TEST_SUITE_P(
    Sprite, BindingRead,
    ::testing::Values(
        ReadCase{R"({"image_file": 5, "alpha": "x", "depth_offset": true, "is_visible": 1, "frames": 3,
                    "events": [1], "duration": null})",
                 unchanged},
        ReadCase{R"({"depth_offset": "7", "alpha": null})", unchanged},
        ReadCase{R"([1, 2])", unchanged},
        ReadCase{R"("text")", unchanged},
        ReadCase{R"({"alpha": 1, "depth_offset": -3, "frames": [3], "events": {"!a": [2], "b": [4]}})",
                 R"({"alpha":1.000000,"depth_offset":-3,"duration":2.000000,"events":{"a":[2],"b":[4]},"frames":[1,2,3],"image_file":"a.png","is_visible":true})"}));

TEST_F(EngineTest, BindingIgnoresObjectsOfAnotherClass) {
  auto transform = std::make_shared<ProbeTransform>();
  auto sprite = std::make_shared<ProbeSprite>();
  sprite->image_file = "keep";
  const auto& binding = *ProbeSprite::schema.bindings.at("image_file");
  json::Document data = json::parse(R"({"image_file": "new"})");
  // The binding belongs to ProbeSprite, so a transform on either side of a read or copy makes the
  // call do nothing.
  binding.read(transform, data, "image_file");
  binding.copy(transform, sprite);
  binding.copy(sprite, transform);
  EXPECT_EQ(sprite->image_file, "keep");
  json::Tokens tokens;
  binding.write_if_differs(tokens, transform, sprite);
  binding.write_if_differs(tokens, nullptr, sprite);
  EXPECT_TRUE(tokens.empty());
  // No Dear ImGui frame is open in this test, so the refusal has to come before any widget is
  // drawn.
  EXPECT_FALSE(binding.tweak(transform, "image_file"));
  EXPECT_FALSE(binding.tweak(nullptr, "image_file"));
  // An ancestor of another class counts as none: the member is written whole.
  binding.write_if_differs(tokens, sprite, transform);
  EXPECT_EQ(join_tokens(tokens), R"("keep")");
}

TEST_F(EngineTest, BindingWritesOnlyDifferencesAndNaNAlways) {
  auto sprite = std::make_shared<ProbeSprite>();
  auto ancestor = std::make_shared<ProbeSprite>();
  // NaN compares unequal even to itself, so a member holding it counts as different although the
  // ancestor holds NaN too.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  sprite->alpha = nan;
  ancestor->alpha = nan;
  json::Tokens tokens;
  ProbeSprite::schema.bindings.at("alpha")->write_if_differs(tokens, sprite, ancestor);
  EXPECT_EQ(tokens.size(), 1u);
  // Tokens gather across calls, so they are cleared before the next check for emptiness.
  tokens.clear();
  ProbeSprite::schema.bindings.at("depth_offset")->write_if_differs(tokens, sprite, ancestor);
  EXPECT_TRUE(tokens.empty());
  // A sub-member acts on its field alone.
  auto transform = std::make_shared<ProbeTransform>();
  auto reference = std::make_shared<ProbeTransform>();
  // Only the x fields differ: "y" finds 3 on both sides and writes nothing, while "x" writes 2.
  transform->position = {2, 3};
  reference->position = {9, 3};
  ProbeTransform::schema.bindings.at("y")->write_if_differs(tokens, transform, reference);
  EXPECT_TRUE(tokens.empty());
  ProbeTransform::schema.bindings.at("x")->write_if_differs(tokens, transform, reference);
  EXPECT_EQ(join_tokens(tokens), "2.000000");
  // Copies x alone, from transform into reference: {9, 3} becomes {2, 3}.
  ProbeTransform::schema.bindings.at("x")->copy(transform, reference);
  EXPECT_EQ(reference->position, Vector2D(2, 3));
}

}  // namespace
}  // namespace Corvale::testing
