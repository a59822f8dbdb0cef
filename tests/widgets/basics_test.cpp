/*
 * Runs editor widgets through a frame-by-frame driver and compares the edited variables and slider
 * bounds afterwards. The tests pass the driver a drawing function and find a widget again by a
 * label built from its variable's address. Slider bounds live in a map keyed by such labels and
 * shared between widgets, so a frame is drawn before default bounds are read.
 */
#include "widget_driver.hpp"

#include "core/reflection/editor_widgets.hpp"
#include "utility/enums.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using editor::widget_detail::id_of;
using editor::widget_detail::shown_text;

TEST(WidgetLabels, TheVisibleTextEndsAtTheFirstDoubleHash) {
  const struct {
    std::string label, shown;
  } cases[] = {
      {"a##b##c", "a"}, {"hydration_requirement", "hydration_requirement"}, {"##hidden", ""}, {"", ""}, {"a#b", "a#b"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_text(c.label), c.shown) << c.label;
  int first = 0, second = 0;
  // The text after the hashes is replaced by the variable's address, which keeps two variables
  // with the same label apart.
  EXPECT_EQ(id_of(&first, "name##x"), "name##" + address(&first));
  EXPECT_NE(id_of(&first, "name"), id_of(&second, "name"));
  // Printf-style formatting turns the doubled signs back into single ones; a bare %d would read an
  // argument nobody passed.
  EXPECT_EQ(editor::widget_detail::escape_format("50% of %d"), "50%% of %%d");
}

class FloatWidget : public WidgetTest {
 protected:
  float value = 2.7f;
  void draw() { editor::tweak(value, "hydration_requirement"); }
  WidgetDriver::Draw drawing() {
    return [this] { draw(); };
  }
  std::string min_key() const { return id_of(&value, "min"); }
  std::string max_key() const { return id_of(&value, "max"); }
  float lower() { return editor::slider_ranges()[min_key()]; }
  float upper() { return editor::slider_ranges()[max_key()]; }
};

// The default range is -1.5 to 1.5 although the value is 2.7. Three clicks take the lower bound to
// -4.5 and one takes the upper to 2.5, still below the value.
TEST_F(FloatWidget, RangeStartsAtOneAndAHalfAndStepsByOneWithoutMovingTheValue) {
  driver_->frame(drawing());
  EXPECT_EQ(lower(), -1.5f);
  EXPECT_EQ(upper(), 1.5f);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_->click("<<##" + min_key(), drawing()));
  ASSERT_TRUE(driver_->click(">>##" + max_key(), drawing()));
  EXPECT_EQ(lower(), -4.5f);
  EXPECT_EQ(upper(), 2.5f);
  // Showing the row never pulls a value outside the range into it.
  EXPECT_EQ(value, 2.7f);
  // A click counts once, so idle frames must not repeat its step.
  driver_->frames(3, drawing());
  EXPECT_EQ(lower(), -4.5f);
}

TEST_F(FloatWidget, TypedBoundsStayFiniteAndInOrder) {
  // 1e39 is beyond the largest float, about 3.4e38, and is cut to the limit instead of turning
  // infinite. A typed nan leaves the default 1.5. A minimum of 7 lies above the maximum of 1.5, so
  // the two change places.
  const struct {
    const char* field;
    const char* typed;
    float lower, upper;
  } cases[] = {
      {"max", "1e39", -1.5f, editor::slider_bound_limit},
      {"min", "-1e39", -editor::slider_bound_limit, 1.5f},
      {"max", "nan", -1.5f, 1.5f},
      {"min", "7", 1.5f, 7.0f},
  };
  for (const auto& c : cases) {
    // The map outlives a case: without the clear, the limit typed in the first would still be the
    // upper bound in the second.
    editor::slider_ranges().clear();
    driver_->frame(drawing());
    const std::string field = std::string(c.field) == "min" ? min_key() : max_key();
    ASSERT_TRUE(driver_->replace_text("####" + field, c.typed, drawing())) << c.typed;
    // Frames with the slider drawn over the new range: an unusable range aborts.
    driver_->click_away(drawing());
    driver_->frames(2, drawing());
    EXPECT_TRUE(std::isfinite(lower()) && std::isfinite(upper())) << c.typed;
    EXPECT_EQ(lower(), c.lower) << c.typed;
    EXPECT_EQ(upper(), c.upper) << c.typed;
  }
}

TEST_F(FloatWidget, ClicksCannotGrowABoundPastTheLimit) {
  editor::slider_ranges()[max_key()] = editor::slider_bound_limit;
  ASSERT_TRUE(driver_->click(">>##" + max_key(), drawing()));
  driver_->frames(2, drawing());
  EXPECT_EQ(upper(), editor::slider_bound_limit);
}

class CountWidget : public WidgetTest {};

TEST_F(CountWidget, TypedCountsAreBoundedAndNegativesBecomeZero) {
  // Stored straight into a uint32_t, -5 would wrap to 4294967291; here it ends as 0. Typing 0 with
  // a least of 1 gives 1.
  const struct {
    const char* typed;
    uint32_t least, most, expected;
  } cases[] = {
      {"-5", 0, std::numeric_limits<uint32_t>::max(), 0},
      {"42", 0, std::numeric_limits<uint32_t>::max(), 42},
      {"0", 1, 4096, 1},                   // frames and columns
      {"2147483647", 0, 100000, 100000},  // a wave's size
  };
  for (const auto& c : cases) {
    // Differs from every expected result, so ignored input fails the case.
    uint32_t value = 3;
    const auto draw = [&] { editor::tweak_count(value, "count", c.least, c.most); };
    driver_->frame(draw);
    ASSERT_TRUE(driver_->replace_text("##" + address(&value), c.typed, draw)) << c.typed;
    EXPECT_EQ(value, c.expected) << c.typed;
  }
}

TEST_F(CountWidget, AnUnsignedValueIsOnlyWrittenWhenEdited) {
  // As a signed 32-bit number this is -1, so writing back a clamped copy on each draw would turn
  // it into 0.
  uint32_t value = std::numeric_limits<uint32_t>::max();
  bool written = true;
  driver_->frames(2, [&] { written = editor::tweak(value, "size"); });
  EXPECT_FALSE(written);
  EXPECT_EQ(value, std::numeric_limits<uint32_t>::max());
}

class EnumCombo : public WidgetTest {
 protected:
  ColliderShape shape = static_cast<ColliderShape>(42);
};

TEST_F(EnumCombo, OffersOnlyTheListedNamesInTableOrderAndRepairsAnUnknownValue) {
  // The names act as a filter: their order here has no effect, and one that matches no enum value
  // is dropped.
  const auto draw = [&] { editor::tweak_enum(shape, "shape", {"circle", "point", "no such name"}); };
  ASSERT_TRUE(driver_->click(id_of(&shape, "shape"), draw));
  std::vector<std::string> listed;
  for (const auto& label : driver_->labels()) {
    if (label != id_of(&shape, "shape")) listed.push_back(label);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"point", "circle"}));
  ASSERT_TRUE(driver_->click("circle", draw));
  EXPECT_EQ(shape, ColliderShape::circle);
}

TEST_F(EnumCombo, ASelectionCallbackTakesTheChoiceInsteadOfTheValue) {
  std::vector<ColliderShape> chosen;
  const auto draw = [&] {
    // An empty list sets no restriction, so oval can be picked. With a callback, shape keeps its
    // 42.
    editor::tweak_enum<ColliderShape>(shape, "shape", {}, [&](const ColliderShape& s) { chosen.push_back(s); });
  };
  ASSERT_TRUE(driver_->click(id_of(&shape, "shape"), draw));
  ASSERT_TRUE(driver_->click("oval", draw));
  EXPECT_EQ(chosen, (std::vector<ColliderShape>{ColliderShape::oval}));
  EXPECT_EQ(shape, static_cast<ColliderShape>(42));
}

TEST_F(WidgetTest, StringFlagAndIntegerWidgetsEditInPlace) {
  std::string text = "old";
  bool flag = false;
  int32_t number = 5;
  const auto draw = [&] {
    // Text and flag report true even on frames without an edit, so their result does not signal a
    // change.
    EXPECT_TRUE(editor::tweak(text, "name"));
    EXPECT_TRUE(editor::tweak(flag, "visible"));
    editor::tweak(number, "depth");
  };
  ASSERT_TRUE(driver_->replace_text("##" + address(&text), "new 100%", draw));
  ASSERT_TRUE(driver_->click("##" + address(&flag), draw));
  ASSERT_TRUE(driver_->replace_text(id_of(&number, "##depth"), "-12", draw));
  EXPECT_EQ(text, "new 100%");
  EXPECT_TRUE(flag);
  EXPECT_EQ(number, -12);
}

TEST_F(WidgetTest, TheLinksOfAnEntityAreShownButNotEditable) {
  std::string parent = "garden";
  std::set<std::string> children{"plant_1"};
  const auto draw = [&] {
    // Unlike the string widget above, this one returns false and draws no input field; the call
    // differs only in its label.
    EXPECT_FALSE(editor::tweak(parent, "parent##mirel"));
    EXPECT_FALSE(editor::tweak_set(children, "children##mirel"));
  };
  driver_->frame(draw);
  EXPECT_FALSE(driver_->drawn("##" + address(&parent)));
  EXPECT_FALSE(driver_->drawn("##new_" + address(&children)));
  EXPECT_EQ(parent, "garden");
}

}  // namespace
}  // namespace Corvale::testing
