/*
 * Checks how a map of achievement records is read from JSON over held values, written whole, and
 * written as a difference from a reference map. Small helpers turn each of these into a comparison
 * of maps or strings. The last test takes the same steps through the registry's builder: copy an
 * archetype, condense, extract an edit into the copy, and condense again.
 */
#include "achievements_debug/flow_fixture.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/reflection/builder.hpp"
#include "game/components/achievement_data.hpp"
#include "game/systems/achievement_system.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace Corvale::testing {
namespace {

using game::AchievementData;
using game::AchievementSystem;
using Map = std::map<std::string, AchievementData>;

// Gives every field but the flag a value other than its default, so a field lost or reset on the
// way shows in a comparison. The fractions are exact in binary and survive printing with six
// decimals.
AchievementData sample(const std::string& event, bool earned = false) {
  AchievementData record;
  record.event = event;
  record.achievement = earned;
  record.position = {0.25f, -0.5f};
  record.scale = {0.5f, 0.75f};
  record.image = "stickers/" + event + ".png";
  record.scene = "level_end";
  record.depth = 7;
  return record;
}

// Whatever the text does not mention comes from current; with an empty map this is a plain read.
Map read_over(const Map& current, const std::string& text) {
  const json::Document document = json::parse(text);
  return json::get<Map>(document, current);
}

std::string written(const Map& map) {
  json::Tokens tokens;
  json::write<Map>(tokens, map);
  return join_tokens(tokens);
}

std::string written_diff(const Map& map, const Map& reference) {
  json::Tokens tokens;
  json::write_diff<Map>(tokens, map, reference);
  return join_tokens(tokens);
}

// Reading a map over the entries it already holds.
TEST(AchievementRecord, ReadOverTheHeldEntries) {
  const Map held = {{"pumpkin", sample("pumpkin")}, {"starfruit", sample("starfruit")}};
  AchievementData earned_pumpkin = sample("pumpkin", true);
  AchievementData replaced;
  replaced.event = "fresh";
  AchievementData fraction_kept = sample("pumpkin");
  AchievementData half_moved = sample("pumpkin");
  // Only x moves: y stays at the held -0.5, so the merge reaches into nested values too.
  half_moved.position.x = 2.0f;

  struct Case {
    const char* what;
    const char* json;
    Map expected;
  };
  // Cases that expect held show that unfitting input is passed over without an error. 4294967296
  // is 2^32, which would become 0 if cut to 32 bits, so a silent wrap would show against the held
  // depth of 7.
  const Case cases[] = {
      {"only the flag changes", R"({"pumpkin": {"achievement": true}})",
       {{"pumpkin", earned_pumpkin}, {"starfruit", sample("starfruit")}}},
      {"\"!\" replaces the entry over the default record", R"({"!pumpkin": {"event": "fresh"}})",
       {{"pumpkin", replaced}, {"starfruit", sample("starfruit")}}},
      {"a new name holding no object gets the default record", R"({"melon": 3})",
       {{"melon", AchievementData{}}, {"pumpkin", sample("pumpkin")}, {"starfruit", sample("starfruit")}}},
      {"no object leaves the map", R"([1, 2])", held},
      {"a fractional depth keeps the held one", R"({"pumpkin": {"depth": 2.5}})", held},
      {"a depth beyond 32 bits keeps the held one", R"({"pumpkin": {"depth": 1e300}})", held},
      {"a depth beyond 32 bits as an integer keeps the held one", R"({"pumpkin": {"depth": 4294967296}})", held},
      {"fields of the wrong kind keep the held ones",
       R"({"pumpkin": {"event": 1, "achievement": "yes", "image": null, "position": "far"}})", held},
      {"a position read over the held one", R"({"pumpkin": {"position": {"x": 2}}})",
       {{"pumpkin", half_moved}, {"starfruit", sample("starfruit")}}},
  };
  // Each case starts from the same held map, since reading returns a new one.
  for (const Case& c : cases) {
    EXPECT_EQ(read_over(held, c.json), c.expected) << c.what;
  }
  // A whole depth stored as a float is still a whole depth.
  fraction_kept.depth = 12;
  EXPECT_EQ(read_over(held, R"({"pumpkin": {"depth": 12.0}})").at("pumpkin"), fraction_kept);
}

TEST(AchievementRecord, WrittenWholeInFieldOrder) {
  EXPECT_EQ(written({}), "{}");
  // Given with "b" first, yet "a" is written first: entries follow the map's key order.
  const std::string text = written({{"b", sample("b", true)}, {"a", AchievementData{}}});
  EXPECT_EQ(text,
            R"({"a":{"event":"","achievement":false,"position":{"x":0.000000,"y":0.000000},)"
            R"("scale":{"x":0.000000,"y":0.000000},"image":"","scene":"","depth":0},)"
            R"("b":{"event":"b","achievement":true,"position":{"x":0.250000,"y":-0.500000},)"
            R"("scale":{"x":0.500000,"y":0.750000},"image":"stickers/b.png","scene":"level_end","depth":7}})");
  // What is written reads back to the same map.
  const Map round = {{"b", sample("b", true)}, {"a", AchievementData{}}};
  // Read into an empty map, so that no held value can stand in for a field the writer left out.
  EXPECT_EQ(read_over({}, written(round)), round);
}

// Only entries that differ from the archetype's are saved, each whole.
TEST(AchievementRecord, DifferenceFromTheArchetype) {
  const Map archetype = {{"a", sample("a")}, {"b", sample("b")}, {"gone", sample("gone")}};
  // No difference gives no text at all, not even "{}".
  EXPECT_EQ(written_diff(archetype, archetype), "");

  Map changed = archetype;
  changed["a"].achievement = true;
  changed.erase("gone");  // never saved: removing an inherited entry is not expressed
  json::Tokens whole;
  // The expected entry comes from the record's own writer, which shows that a change of one flag
  // saves all the fields.
  AchievementData::to_json(whole, changed["a"]);
  EXPECT_EQ(written_diff(changed, archetype), "{\"a\":" + join_tokens(whole) + "}");

  Map added = archetype;
  // A name the reference lacks is saved even though its record holds nothing but defaults.
  added["c"] = AchievementData{};
  EXPECT_THAT(written_diff(added, archetype), ::testing::StartsWith("{\"c\":{"));

  Map nan = archetype;
  // The same map stands on both sides, yet "b" is written; that the text starts with it shows "a"
  // was left out.
  nan["b"].position.y = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THAT(written_diff(nan, nan), ::testing::StartsWith("{\"b\":{")) << "a NaN always differs";
}

// The member as the data files see it: read over the archetype's copy, and left out of
// the saved entry when nothing changed.
class AchievementMember : public FlowTest {};

TEST_F(AchievementMember, SavedOnlyWhenChanged) {
  auto registry = engine_->registries.at("system");
  auto builder = registry->get_builder(AchievementSystem::type_key);
  ASSERT_TRUE(builder);
  auto archetype = std::make_shared<AchievementSystem>();
  archetype->achievements = {{"a", sample("a")}, {"b", sample("b")}};
  // Not touched by the edit, so it must stay out of both condensed texts.
  archetype->achievements_list = {{"a", "first"}};
  auto object = std::make_shared<AchievementSystem>();
  builder->copy_to(archetype, object);
  EXPECT_EQ(object->achievements, archetype->achievements);

  json::Tokens same;
  builder->condense(same, object, archetype, false);
  // This search also covers achievements_list, whose name begins the same way.
  EXPECT_EQ(join_tokens(same).find("achievements"), std::string::npos) << join_tokens(same);

  const json::Document edit = json::parse(R"({"achievements": {"b": {"achievement": true}}})");
  // Reads the edit over the copy alone. The archetype keeps its flag at false, which is the
  // difference the second condense finds.
  builder->extract(object, edit);
  EXPECT_TRUE(object->achievements["b"].achievement);
  // The edit names no image, so this value can only come from the copied entry.
  EXPECT_EQ(object->achievements["b"].image, "stickers/b.png");
  json::Tokens changed;
  builder->condense(changed, object, archetype, false);
  const std::string text = join_tokens(changed);
  // "b" directly after the opening brace means it is the first entry saved.
  EXPECT_NE(text.find("\"achievements\":{\"b\":{"), std::string::npos) << text;
  EXPECT_EQ(text.find("\"a\":{"), std::string::npos) << text;
  EXPECT_EQ(text.find("achievements_list"), std::string::npos) << text;
}

}  // namespace
}  // namespace Corvale::testing
