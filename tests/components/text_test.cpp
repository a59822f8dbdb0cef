/*
 * Checks how a number becomes text and how that text is spread over a row of single-character
 * positions. The rows run through both steps, since counter_text makes the string that row_glyph
 * then picks from.
 */
#include "components/text_component.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

TEST(CounterText, NearestIntegerWithHalvesAwayFromZero) {
  const std::vector<std::pair<float, const char*>> cases = {
      {7.0f, "7"}, {2.5f, "3"}, {-2.5f, "-3"}, {2.49f, "2"}, {-12.0f, "-12"}, {0.0f, "0"}, {-0.4f, "0"},
      {std::nanf(""), "0"},
  };
  // NaN gives "0", and -0.4 rounds to "0" without a minus sign.
  for (const auto& [value, text] : cases) EXPECT_EQ(counter_text(value), text) << value;
}

// One row of positions: shown holds the expected glyph for each entry of offsets, in the same
// order.
struct Row {
  float value;
  std::vector<int32_t> offsets;
  int32_t highest;
  bool left_aligned;
  std::vector<std::string> shown;
};

const std::vector<Row> rows = {
    {7, {0, 1, 2}, 2, false, {"", "", "7"}},
    {7, {0, 1, 2}, 2, true, {"7", "", ""}},
    {-12, {0, 1, 2, 3}, 3, false, {"", "-", "1", "2"}},
    {-12, {0, 1, 2, 3}, 3, true, {"-", "1", "2", ""}},
    // Too few positions: the last characters right-aligned, the first ones left-aligned.
    {12345, {0, 1, 2}, 2, false, {"3", "4", "5"}},
    {12345, {0, 1, 2}, 2, true, {"1", "2", "3"}},
    // A gap in the row: the character at position 1 has no entity.
    {123, {0, 2}, 2, false, {"1", "3"}},
    {-2.5f, {0, 1}, 1, false, {"-", "3"}},
};

TEST(TextRows, EachOffsetShowsItsCharacterOrTheBlank) {
  for (const Row& row : rows) {
    const std::string text = counter_text(row.value);
    SCOPED_TRACE(text + (row.left_aligned ? " left" : " right"));
    std::vector<std::string> shown;
    // Right-aligned, the last character sits at the highest offset: for "12345" and highest 2,
    // offset 0 shows index 5 - 1 - 2 = 2, the "3".
    for (int32_t offset : row.offsets) shown.push_back(row_glyph(text, offset, row.highest, row.left_aligned));
    EXPECT_EQ(shown, row.shown);
  }
}

}  // namespace
}  // namespace Corvale::testing
