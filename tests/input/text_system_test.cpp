/*
 * Checks how the text system turns a counter's number into sprite frames. Each glyph object stands
 * for one character place of a counter, given by its offset. An update moves values towards their
 * targets, rounds them, lays the text out over the places and writes the font's frame for each
 * character into the sheet. The fixture builds such rows and files them with the system; tests
 * then set values or targets, update and read the frames back.
 */
#include "input/input_fixture.hpp"

#include "components/sprite_sheet_component.hpp"
#include "components/text_component.hpp"
#include "systems/text_system.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

// The digits take frames 0 to 9 in the fixture's font, so these two can't be mistaken for a digit
// in the expected lists.
constexpr int32_t blank = 11;
constexpr int32_t minus = 10;

class TextTest : public InputTest {
 protected:
  TextTest() {
    system_ = make_system<TextSystem>();
    auto& font = system_->fonts["digits.png"];
    for (int digit = 0; digit < 10; ++digit) font[std::to_string(digit)] = digit;
    font["-"] = minus;
    font[""] = blank;
  }

  // One glyph object per offset of a row, filed with the text system.
  std::vector<std::shared_ptr<SpriteSheetComponent>> row(const std::string& counter, const std::string& key,
                                                          std::vector<int32_t> offsets, bool left = false,
                                                          const std::string& image = "digits.png") {
    std::vector<std::shared_ptr<SpriteSheetComponent>> sheets;
    for (int32_t offset : offsets) {
      // The running number keeps names apart when two objects share counter, key and offset.
      auto object = make_object(counter + "_" + key + "_" + std::to_string(offset) + "_" + std::to_string(next_++));
      auto text = add_component<TextComponent>(object);
      text->property = counter;
      text->align_key = key;
      text->offset = offset;
      text->left_align = left;
      auto sheet = add_component<SpriteSheetComponent>(object);
      sheet->image_file = image;
      // No glyph has this frame, so a sheet that the update skipped shows up in the results.
      sheet->start_frame = -1;
      system_->on_subscribe(object);
      sheets.push_back(sheet);
    }
    return sheets;
  }
  static std::vector<int32_t> frames(const std::vector<std::shared_ptr<SpriteSheetComponent>>& sheets) {
    std::vector<int32_t> result;
    for (const auto& sheet : sheets) result.push_back(sheet->start_frame);
    return result;
  }
  std::vector<int32_t> show(float value, const std::vector<std::shared_ptr<SpriteSheetComponent>>& sheets,
                            const std::string& counter = "score") {
    system_->values[counter] = value;
    // No time passes, so the value just set is laid out without being moved.
    system_->update(0.0f);
    return frames(sheets);
  }

  std::shared_ptr<TextSystem> system_;
  int next_ = 0;
};

// The rate is 30 per second: 0.03 s gives 0.9, shown as 1. Eleven updates reach 9.9, and a twelfth
// full step would end at 10.8, so it is cut to the target.
TEST_F(TextTest, ACounterStepsToItsTargetWithoutOvershooting) {
  system_->targets["score"] = 10.0f;
  auto sheets = row("score", "hud", {0, 1});
  system_->update(0.03f);
  EXPECT_FLOAT_EQ(system_->values["score"], 0.9f);
  EXPECT_THAT(frames(sheets), ElementsAre(blank, 1));
  for (int i = 2; i <= 11; ++i) system_->update(0.03f);
  EXPECT_LT(system_->values["score"], 10.0f);
  system_->update(0.03f);
  EXPECT_EQ(system_->values["score"], 10.0f) << "the twelfth update stops on the target";
  EXPECT_THAT(frames(sheets), ElementsAre(1, 0));

  system_->targets["score"] = 4.0f;
  // The rate is the same downwards: 0.1 s takes 3 off 10, and 0.5 s would take 15 off 7 but stops
  // at 4.
  system_->update(0.1f);
  EXPECT_FLOAT_EQ(system_->values["score"], 7.0f);
  system_->update(0.5f);
  EXPECT_EQ(system_->values["score"], 4.0f);
}

TEST_F(TextTest, ValuesRoundHalfAwayFromZero) {
  auto sheets = row("score", "hud", {0, 1});
  // -0.4 rounds to 0 and shows no minus. -12 needs three places and has two, so right alignment
  // drops the minus and leaves 12.
  const struct {
    float value;
    std::vector<int32_t> frames;
  } cases[] = {
      {2.5f, {blank, 3}}, {-2.5f, {minus, 3}}, {-0.4f, {blank, 0}}, {2.4999f, {blank, 2}}, {-7.0f, {minus, 7}}, {-12.0f, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(show(c.value, sheets), c.frames);
  }
}

TEST_F(TextTest, ValuesThatAreNoNumberOrTooLargeShowZero) {
  auto sheets = row("score", "hud", {0, 1, 2});
  for (float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), 1e20f, -3e9f, std::numeric_limits<float>::max()}) {
    SCOPED_TRACE(value);
    EXPECT_THAT(show(value, sheets), ElementsAre(blank, blank, 0));
  }
  // 2147483520 is 2^31 - 128, and the row has room for its last three digits.
  EXPECT_THAT(show(2147483520.0f, sheets), ElementsAre(5, 2, 0)) << "the largest float below 2^31 still shows";
}

TEST_F(TextTest, RightAlignmentPutsTheLastCharacterOnTheHighestOffset) {
  auto sheets = row("score", "hud", {0, 1, 2, 3});
  EXPECT_THAT(show(42.0f, sheets), ElementsAre(blank, blank, 4, 2));
  EXPECT_THAT(show(12345.0f, sheets), ElementsAre(2, 3, 4, 5)) << "leading characters are dropped";
}

TEST_F(TextTest, LeftAlignmentStartsAtOffsetZero) {
  auto sheets = row("score", "hud", {0, 1, 2, 3}, true);
  EXPECT_THAT(show(42.0f, sheets), ElementsAre(4, 2, blank, blank));
  // Too long a text loses its end here, not its beginning.
  EXPECT_THAT(show(12345.0f, sheets), ElementsAre(1, 2, 3, 4));
}

TEST_F(TextTest, LeftAlignmentBelongsToTheKeyUnderEveryCounter) {
  auto right_first = row("gold", "shop", {0, 1, 2});
  // The gold row is not marked left-aligned itself; this score object with the same key makes it
  // so.
  row("score", "shop", {0}, true);
  system_->values["gold"] = 7.0f;
  system_->update(0.0f);
  EXPECT_THAT(frames(right_first), ElementsAre(7, blank, blank));
}

TEST_F(TextTest, GapsInTheOffsetsStillTakeCharacters) {
  // The highest offset sets the width, here six places. With 42 the 4 falls on place 4, which has
  // no object, and the 2 on place 5.
  auto sheets = row("score", "hud", {0, 2, 5});
  EXPECT_THAT(show(123456.0f, sheets), ElementsAre(1, 3, 6));
  EXPECT_THAT(show(42.0f, sheets), ElementsAre(blank, blank, 2));
}

TEST_F(TextTest, TwoObjectsAtOneOffsetShowTheSameCharacter) {
  auto first = row("score", "hud", {0, 1});
  auto second = row("score", "hud", {1});
  EXPECT_THAT(show(58.0f, first), ElementsAre(5, 8));
  EXPECT_EQ(second[0]->start_frame, 8);
}

TEST_F(TextTest, MissingGlyphsShowTheBlankAndAMissingFontFrameZero) {
  system_->fonts["digits.png"].erase("-");
  auto sheets = row("score", "hud", {0, 1});
  // The minus still takes up its place, but with its glyph erased the blank is drawn there.
  EXPECT_THAT(show(-3.0f, sheets), ElementsAre(blank, 3));

  auto unfonted = row("lives", "hud", {0}, false, "plain.png");
  system_->update(0.0f);
  EXPECT_EQ(unfonted[0]->start_frame, 0) << "a counter never written shows 0, here frame 0";
  ASSERT_EQ(system_->fonts.count("plain.png"), 1u);
  // The update itself has entered the unknown font, with frame 0 as its blank.
  EXPECT_EQ(system_->fonts["plain.png"], (std::map<std::string, int32_t>{{"", 0}}));
}

TEST_F(TextTest, OnlyGameObjectsWithATextComponentAreFiled) {
  auto bare = make_object("bare");
  add_component<SpriteSheetComponent>(bare);
  system_->on_subscribe(bare);
  system_->on_subscribe(Engine::create<TextComponent>().lock());
  EXPECT_TRUE(system_->text_entities.empty());
}

TEST_F(TextTest, FontsReadFromDataMergeAndABangReplaces) {
  auto read = std::dynamic_pointer_cast<TextSystem>(
      Engine::create_from_json(json::parse(R"({"class": "system", "type": "text", "name": "read_text",
          "data": {"fonts": {"digits.png": {"0": 1, "": 2}}}})"))
          .lock());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->fonts["digits.png"], (std::map<std::string, int32_t>{{"", 2}, {"0", 1}}));
  // Passing the first system makes the new entry build on it: digits.png keeps its two glyphs and
  // gains "1". The ! is not part of the name, so that font is filed as other.png.
  auto merged = std::dynamic_pointer_cast<TextSystem>(
      Engine::create_from_json(json::parse(R"({"class": "system", "type": "text", "name": "read_text",
          "data": {"fonts": {"digits.png": {"1": 3}, "!other.png": {"": 0}}}})"),
                               read)
          .lock());
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->fonts["digits.png"], (std::map<std::string, int32_t>{{"", 2}, {"0", 1}, {"1", 3}}));
  EXPECT_EQ(merged->fonts["other.png"], (std::map<std::string, int32_t>{{"", 0}}));
}

}  // namespace
}  // namespace Corvale::testing
