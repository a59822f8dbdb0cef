/*
 * Pins down how single members are read from JSON and written back, above all for malformed values
 * and inherited ones. Most tests read an archetype, read new data over a copy of it and then check
 * the member or the text saved against the archetype. Values of the wrong JSON kind leave a member
 * as it was, while lists and event maps build on what they inherit. The archetype itself stays
 * unchanged, so several cases can share it.
 */
#include "component_fixture.hpp"

#include "components/animation_component.hpp"
#include "components/axis_component.hpp"
#include "components/button_component.hpp"
#include "components/collider_component.hpp"
#include "components/emitter_component.hpp"
#include "components/fade_component.hpp"
#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "utility/log_capture.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace Corvale::testing {
namespace {

using MemberEncodings = ComponentTest;
using Events = std::map<std::string, std::vector<int32_t>>;

TEST_F(MemberEncodings, Vector2DFormsReadOverTheCurrentValue) {
  auto archetype = read_as<TransformComponent>(R"({"position": {"x": 3, "y": 4}})");
  // A lone number sets both coordinates. In an object each coordinate stands alone: a missing or
  // non-numeric one keeps the archetype's value, so {"x": "a", "y": 2} over (3, 4) gives (3, 2).
  const std::vector<std::pair<const char*, Vector2D>> cases = {
      {R"({"position": 2.5})", {2.5f, 2.5f}},
      {R"({"position": {"x": 1}})", {1, 4}},
      {R"({"position": {"x": "a", "y": 2}})", {3, 2}},
      // Neither object nor number: the value is kept whole.
      {R"({"position": "abc"})", {3, 4}},
      {R"({"position": true})", {3, 4}},
      {R"({"position": [1, 2]})", {3, 4}},
      {R"({"position": null})", {3, 4}},
  };
  for (const auto& [data, expected] : cases) {
    SCOPED_TRACE(data);
    EXPECT_EQ(read_as<TransformComponent>(data, archetype)->position, expected);
  }
}

TEST_F(MemberEncodings, TransformCoordinatesApplyAfterPositionWhateverTheFileOrder) {
  // Keys apply in key order, and "position" sorts before "x" and "y". In the second case "x" comes
  // first in the text, yet its 5 still replaces the 1 from the position. The last case has no
  // numbers, so both coordinates stay 0.
  const std::vector<std::pair<const char*, Vector2D>> cases = {
      {R"({"position": {"x": 1, "y": 2}, "y": 3})", {1, 3}},
      {R"({"x": 5, "position": {"x": 1, "y": 2}})", {5, 2}},
      {R"({"position": {"x": 0.25}})", {0.25f, 0}},
      {R"({"x": true, "y": "1"})", {0, 0}},
  };
  for (const auto& [data, expected] : cases) {
    SCOPED_TRACE(data);
    EXPECT_EQ(read_as<TransformComponent>(data)->position, expected);
  }
  auto archetype = read_as<TransformComponent>(R"({"position": {"x": 1, "y": 2}})");
  archetype->name = "archetype";
  auto moved = read_as<TransformComponent>(R"({"y": 5})", archetype);
  // Written as its position alone: "x" and "y" are read, never written.
  EXPECT_EQ(data_of(moved, archetype), R"({"position":{"x":1.000000,"y":5.000000}})");
}

// Kinds are not converted: true is not a number, "7" is not parsed, and 0 or 1 does not set a
// bool.
TEST_F(MemberEncodings, WrongJsonKindsLeaveScalarsAlone) {
  auto archetype = read_as<SpriteComponent>(R"({"depth_offset": 5, "alpha": 0.5, "is_visible": true})");
  for (const char* data : {R"({"depth_offset": true})", R"({"depth_offset": "7"})", R"({"depth_offset": null})"}) {
    EXPECT_EQ(read_as<SpriteComponent>(data, archetype)->depth_offset, 5) << data;
  }
  EXPECT_EQ(read_as<SpriteComponent>(R"({"depth_offset": 7})", archetype)->depth_offset, 7);
  // Numbers are taken as they are, with no limit to the 0 to 1 range.
  EXPECT_EQ(read_as<SpriteComponent>(R"({"alpha": 7})", archetype)->alpha, 7.0f);
  EXPECT_EQ(read_as<SpriteComponent>(R"({"alpha": "1"})", archetype)->alpha, 0.5f);
  EXPECT_TRUE(read_as<SpriteComponent>(R"({"is_visible": 0})", archetype)->is_visible);
  EXPECT_FALSE(read_as<AnimationComponent>(R"({"reverse": 1})")->reverse);
  EXPECT_EQ(read_as<SpriteSheetComponent>(R"({"duration": 0.25})")->duration, Seconds(0.25f));
}

TEST_F(MemberEncodings, EnumerationsTakeOnlyTheirExactNames) {
  auto archetype = read_as<ColliderComponent>(R"({"shape": "circle"})");
  // A name in the wrong case, a number and an unknown name all leave the inherited circle in
  // place.
  for (const char* data : {R"({"shape": "Circle"})", R"({"shape": 4})", R"({"shape": "square"})"}) {
    EXPECT_EQ(read_as<ColliderComponent>(data, archetype)->shape, ColliderShape::circle) << data;
  }
  EXPECT_EQ(read_as<ColliderComponent>(R"({"shape": "aabb"})", archetype)->shape, ColliderShape::aabb);
}

// Several keys bound to one member: the last in key order wins on reading, and only
// the saved one is written.
TEST_F(MemberEncodings, AliasKeysShareOneMember) {
  // "axis" sorts before "position", so the latter applies last and wins, although it stands first
  // in the text.
  EXPECT_EQ(read_as<AxisComponent>(R"({"position": "unknown", "axis": "cursor"})")->axis, Axis::unknown);
  auto cursor = read_as<AxisComponent>(R"({"axis": "cursor"})");
  // An object is not an enumeration name, so this alias is skipped and the inherited cursor stays.
  EXPECT_EQ(read_as<AxisComponent>(R"({"position": {"x": 1, "y": 2}})", cursor)->axis, Axis::cursor);
  EXPECT_EQ(data_of(cursor, create("axis", "base")), R"({"axis":"cursor"})");

  EXPECT_EQ(read_as<ButtonComponent>(R"({"purpose": "fps_toggle", "button_state": "other"})")->purpose, "fps_toggle");
  // The "button_state" key fills purpose, not the member that shares its name, which is PRESSED
  // here.
  auto button = read_as<ButtonComponent>(R"({"button_state": "fps_toggle"})");
  EXPECT_EQ(button->purpose, "fps_toggle");
  EXPECT_EQ(button->button_state, ButtonState::PRESSED);
}

TEST_F(MemberEncodings, WaveElementsReadOverTheDefaultWave) {
  auto emitter = read_as<EmitterComponent>(
      R"({"waves": [{"emitter": "sparkles", "cloud": "poof"}, "x", {"size": 40, "rand_reset": false, "cloud": 3}]})");
  // The bare "x" is not an object but still takes a place in the list, as a default wave. Skipping
  // it would move the later waves up.
  ASSERT_EQ(emitter->waves.size(), 3u);
  EXPECT_EQ(emitter->waves[0].size, 0u);
  EXPECT_EQ(emitter->waves[0].emitter, "sparkles");
  EXPECT_EQ(emitter->waves[0].cloud, "poof");
  EXPECT_TRUE(emitter->waves[0].rand_reset);
  EXPECT_EQ(emitter->waves[1].size, 0u);
  EXPECT_TRUE(emitter->waves[1].emitter.empty() && emitter->waves[1].cloud.empty());
  EXPECT_TRUE(emitter->waves[1].rand_reset);
  EXPECT_EQ(emitter->waves[2].size, 40u);
  // The number 3 is no string, so cloud stays empty while the other keys of the same wave are
  // still read.
  EXPECT_TRUE(emitter->waves[2].cloud.empty());
  EXPECT_FALSE(emitter->waves[2].rand_reset);
}

TEST_F(MemberEncodings, WaveVectorsExtendAndSaveOnlyTheAddedWaves) {
  auto archetype = read_as<EmitterComponent>(R"({"waves": [{"size": 40, "emitter": "sparkles", "cloud": "poof"}]})");
  archetype->name = "archetype";
  auto emitter = read_as<EmitterComponent>(R"({"waves": [{"size": 2, "emitter": "rain", "cloud": "drops"}]})", archetype);
  // Waves from the data are added after the inherited one, giving 1 + 1 = 2. The save therefore
  // holds only the second, and reading it over the archetype adds it again.
  ASSERT_EQ(emitter->waves.size(), 2u);
  EXPECT_EQ(data_of(emitter, archetype), R"({"waves":[{"size":2,"emitter":"rain","cloud":"drops","rand_reset":true}]})");
  // rand_reset takes no part in the comparison.
  auto reseeded = read_as<EmitterComponent>("{}", archetype);
  reseeded->waves[0].rand_reset = false;
  EXPECT_EQ(data_of(reseeded, archetype), "{}");
  // Shorter than the archetype's and equal to its start: nothing to save either.
  reseeded->waves.clear();
  EXPECT_EQ(data_of(reseeded, archetype), "{}");
}

// A change inside the inherited elements cannot be said as appended ones: the whole
// vector is written, the write ends and says so.
TEST_F(MemberEncodings, ChangedInheritedWaveIsWrittenWholeWithAWarning) {
  auto archetype = read_as<EmitterComponent>(R"({"waves": [{"size": 1}, {"size": 2}]})");
  archetype->name = "archetype";
  auto emitter = read_as<EmitterComponent>("{}", archetype);
  emitter->waves[0].size = 9;
  // Has to exist before the write, or the warning would be logged before anything captures it.
  LogCapture log;
  const std::string written = data_of(emitter, archetype);
  EXPECT_EQ(written,
            R"({"waves":[{"size":9,"emitter":"","cloud":"","rand_reset":true},)"
            R"({"size":2,"emitter":"","cloud":"","rand_reset":true}]})");
  EXPECT_NE(log.text().find("[ warning]"), std::string::npos) << log.text();
}

TEST_F(MemberEncodings, EventMapsMergeAndReplaceByKey) {
  auto archetype = read_as<SpriteSheetComponent>(R"({"frame_columns": 1, "events": {"a": [1]}})");
  // A plain key appends to the inherited frames, so [1] and [2] give {1, 2}; a leading "!"
  // replaces them and is dropped from the stored name. "!c" with a number instead of a list still
  // creates an empty entry, while a plain "a" with a number changes nothing. An element that is no
  // number becomes 0, so the frames after it keep their places.
  const std::vector<std::pair<const char*, Events>> cases = {
      {R"({"events": {"a": [2], "b": [3]}})", {{"a", {1, 2}}, {"b", {3}}}},
      {R"({"events": {"!a": [2]}})", {{"a", {2}}}},
      {R"({"events": {"!c": 5}})", {{"a", {1}}, {"c", {}}}},
      {R"({"events": {"a": 5, "d": [true, 4]}})", {{"a", {1}}, {"d", {0, 4}}}},
      {R"({"events": [1]})", {{"a", {1}}}},
  };
  for (const auto& [data, expected] : cases) {
    SCOPED_TRACE(data);
    EXPECT_EQ(read_as<SpriteSheetComponent>(data, archetype)->events, expected);
  }
}

TEST_F(MemberEncodings, EventMapsSaveNewAndChangedEntriesOnly) {
  auto archetype = read_as<SpriteSheetComponent>(R"({"frame_columns": 1, "events": {"a": [1], "z": [0]}})");
  archetype->name = "archetype";
  // When the new frames begin with the inherited ones, only the rest is saved: {1, 5} over {1}
  // writes [5]. An inherited entry missing from the map is not mentioned in the text at all, as
  // with "z" in the first three cases.
  const std::vector<std::pair<Events, const char*>> cases = {
      {{{"a", {1}}, {"b", {2}}}, R"({"events":{"b":[2]}})"},
      {{{"a", {1, 5}}}, R"({"events":{"a":[5]}})"},
      {{{"a", {1}}}, "{}"},
      // Changed inside the inherited frames: replaced by name, so it reads back as is.
      {{{"a", {9}}, {"z", {0}}}, R"({"events":{"!a":[9]}})"},
  };
  for (const auto& [events, expected] : cases) {
    auto sheet = read_as<SpriteSheetComponent>("{}", archetype);
    sheet->events = events;
    const std::string written = data_of(sheet, archetype);
    EXPECT_EQ(written, expected);
    auto reread = read_as<SpriteSheetComponent>(written, archetype);
    Events inherited_too = events;
    // Insert leaves existing keys alone, so this only adds back the archetype entries the case
    // left out. Reading over the archetype brings those back, because their absence was never
    // saved.
    inherited_too.insert(archetype->events.begin(), archetype->events.end());
    EXPECT_EQ(reread->events, inherited_too) << written;
  }
}

// JSON has no way to write NaN or infinity, so printing one as it stands would make the whole text
// unreadable. The values cover a plain float, a vector's coordinates and a duration.
TEST_F(MemberEncodings, FloatsThatAreNoNumberNeverReachTheText) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto sprite = read_as<SpriteComponent>(R"({"alpha": 1})");
  sprite->alpha = nan;
  sprite->scale = {inf, -inf};
  auto fade = read_as<FadeComponent>("{}");
  fade->duration = Seconds(nan);
  fade->end_alpha = -inf;
  LogCapture log;
  // The casts give both elements one type, which the braced list needs before it can be looped
  // over.
  for (const std::shared_ptr<Object>& object : {std::shared_ptr<Object>(sprite), std::shared_ptr<Object>(fade)}) {
    const std::string whole = data_of(object);
    EXPECT_TRUE(json::parse(whole).IsObject()) << whole;
    // A NaN differs from every reference, so it is written there too, as a number.
    const std::string diff = data_of(object, create(object->type_name(), "base"));
    EXPECT_TRUE(json::parse(diff).IsObject()) << diff;
  }
}

}  // namespace
}  // namespace Corvale::testing
