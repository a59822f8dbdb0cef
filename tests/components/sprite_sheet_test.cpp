/*
 * Reads sprite sheets from JSON snippets and checks what the reader derives from them: the column
 * count, with its warning, and the index from frame number to event names. An archetype is read
 * first where inheritance matters and then passed to the second read, or copied through the
 * builder. The log tests open a capture just before the read they judge, since earlier messages
 * would spoil the counts.
 */
#include "component_fixture.hpp"

#include "components/sprite_sheet_component.hpp"
#include "utility/log_capture.hpp"

#include <map>
#include <set>
#include <vector>

namespace Corvale::testing {
namespace {

using SpriteSheets = ComponentTest;
using Index = std::map<int32_t, std::set<std::string>>;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  // Searching on from at + 1 rather than past the match means overlapping matches count too.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

const char* const column_warning = "Spritesheet wasn't given frame columns, assuming a horizontal strip of";

TEST_F(SpriteSheets, MissingColumnsFallBackToOneRowWithOneWarning) {
  const std::vector<std::tuple<const char*, int32_t, const char*>> cases = {
      {R"({"total_frames": 6})", 6, "horizontal strip of 6 frames"},
      {R"({"total_frames": 6, "frame_columns": 0})", 6, "horizontal strip of 6 frames"},
      {R"({})", 0, "horizontal strip of 0 frames"},
  };
  for (const auto& [data, columns, message] : cases) {
    SCOPED_TRACE(data);
    LogCapture log;
    // A missing column count and an explicit 0 are treated alike: both take total_frames, so 6
    // frames give 6 columns, and no frames give 0.
    EXPECT_EQ(read_as<SpriteSheetComponent>(data)->frame_columns, columns);
    EXPECT_EQ(count(log.text(), column_warning), 1u) << log.text();
    EXPECT_NE(log.text().find(message), std::string::npos) << log.text();
  }
}

TEST_F(SpriteSheets, InstanceOverAFixedArchetypeDoesNotWarn) {
  auto archetype = read_as<SpriteSheetComponent>(R"({"total_frames": 4})");
  // Opened after the archetype was read, because that read falls back to 4 columns and warns
  // itself. The instance inherits the 4 and has nothing left to fix.
  LogCapture log;
  auto sheet = read_as<SpriteSheetComponent>(R"({"start_frame": 1})", archetype);
  EXPECT_EQ(sheet->frame_columns, 4);
  EXPECT_EQ(count(log.text(), column_warning), 0u) << log.text();
}

TEST_F(SpriteSheets, FrameEventsIndexEveryNameOnItsFramesInOrder) {
  // The index turns the data round, from name to frames into frame to names. Frame 3 listed under
  // both "b" and "a" yields {"a", "b"}, a repeated frame collapses in the set, an empty list
  // leaves no entry, and -1 and 99 are kept without a range check.
  const std::vector<std::pair<const char*, Index>> cases = {
      {R"({"b": [1, 3], "a": [3]})", {{1, {"b"}}, {3, {"a", "b"}}}},
      {R"({"a": [2, 2]})", {{2, {"a"}}}},
      {R"({})", {}},
      {R"({"a": [], "b": [-1, 99]})", {{-1, {"b"}}, {99, {"b"}}}},
  };
  for (const auto& [events, index] : cases) {
    SCOPED_TRACE(events);
    auto sheet = read_as<SpriteSheetComponent>(std::string(R"({"frame_columns": 1, "events": )") + events + "}");
    EXPECT_EQ(sheet->frame_events, index);
  }
}

TEST_F(SpriteSheets, InstanceEventsExtendOrReplaceTheArchetypes) {
  auto archetype = read_as<SpriteSheetComponent>(R"({"frame_columns": 1, "events": {"a": [1]}})");
  auto extended = read_as<SpriteSheetComponent>(R"({"events": {"a": [4]}})", archetype);
  EXPECT_EQ(extended->frame_events, (Index{{1, {"a"}}, {4, {"a"}}}));
  // The "!" prefix drops the inherited frames of "a", so frame 1 disappears; without it, as above,
  // 4 joins 1.
  auto replaced = read_as<SpriteSheetComponent>(R"({"events": {"!a": [4]}})", archetype);
  EXPECT_EQ(replaced->frame_events, (Index{{4, {"a"}}}));
}

// Copying does not read again, so the copy's index comes from the copy hook alone.
TEST_F(SpriteSheets, CopyGetsItsOwnIndexWithoutReading) {
  auto archetype = read_as<SpriteSheetComponent>(R"({"frame_columns": 2, "events": {"end": [3], "mid": [1]}})");
  auto copy = std::dynamic_pointer_cast<SpriteSheetComponent>(create("spritesheet", "copy"));
  builder("spritesheet")->copy_to(archetype, copy);
  EXPECT_EQ(copy->frame_events, (Index{{1, {"mid"}}, {3, {"end"}}}));
  // Changing the copy's events and index must not reach the archetype, which still has its two
  // frames afterwards.
  copy->events["late"] = {0};
  copy->frame_events.clear();
  EXPECT_EQ(archetype->frame_events.size(), 2u);
}

TEST_F(SpriteSheets, CopyIntoAnotherClassLeavesTheIndexAlone) {
  auto archetype = read_as<SpriteSheetComponent>(R"({"frame_columns": 2, "events": {"a": [0]}})");
  auto other = create("sprite", "other");
  // The hook is called directly with a target that is not a sprite sheet, so it has to cope with a
  // class that has no index.
  archetype->on_copy(other);
  EXPECT_EQ(archetype->frame_events, (Index{{0, {"a"}}}));
}

TEST_F(SpriteSheets, DrawingDepthIsTheSceneBandPlusTheOffset) {
  SpriteSheetComponent sheet;
  // Each scene layer is 100 deep, so layer 2 with offset -3 gives 200 - 3 = 197.
  sheet.depth_offset = -3;
  EXPECT_FLOAT_EQ(sheet.depth(2), 197.0f);
}

}  // namespace
}  // namespace Corvale::testing
