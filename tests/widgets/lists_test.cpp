/*
 * Draws the editor's vector, set and confirmation widgets in a headless ImGui and clicks them by
 * label. Each test hands the driver a lambda that draws a widget over a local or fixture
 * container, then compares the container after the clicks. Labels hold the address of a container
 * or element, so that object must stay in place between building a label and clicking it. What a
 * click opens is laid out a frame later, hence the extra frames before some lookups.
 */
#include "widget_driver.hpp"

#include "components/wave.hpp"
#include "core/reflection/editor_widgets.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using editor::widget_detail::id_of;

// The rows of one vector share its address, so the row number tells them apart: row 1 of "frames"
// is "deleteframes##", the address, then "_1". The shown name is the part before any "##" of the
// label given to the widget.
std::string delete_button(const void* vector, const std::string& shown, std::size_t row) {
  return "delete" + shown + "##" + address(vector) + "_" + std::to_string(row);
}

TEST_F(WidgetTest, VectorRowsAreDeletedAfterTheLastRowAndPlusAppends) {
  const struct {
    std::vector<int32_t> before;
    std::size_t row;
    std::vector<int32_t> after;
  } cases[] = {
      {{1, 2, 3}, 1, {1, 3}},
      {{1, 2, 3}, 0, {2, 3}},
      {{7}, 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> values = c.before;
    const auto draw = [&] { EXPECT_TRUE(editor::tweak_vector(values, "frames##s")); };
    // A click draws at least four frames (find, aim, press, release), so the lambda's check also
    // covers the frame that deletes the row. For {7} that frame leaves the vector empty.
    ASSERT_TRUE(driver_->click(delete_button(&values, "frames", c.row), draw));
    EXPECT_EQ(values, c.after);
  }
  std::vector<int32_t> empty;
  const auto draw = [&] { editor::tweak_vector(empty, "frames"); };
  ASSERT_TRUE(driver_->click("+##" + address(&empty), draw));
  // The appended element is value-initialized: 0 for a number here, "" for a string below.
  EXPECT_EQ(empty, (std::vector<int32_t>{0}));
  std::vector<std::string> names;
  ASSERT_TRUE(driver_->click("+##" + address(&names), [&] { editor::tweak_vector(names, "banks"); }));
  EXPECT_EQ(names, (std::vector<std::string>{""}));
}

TEST_F(WidgetTest, AWaveIsDefinedInItsPopupBeforeItIsAppended) {
  std::vector<Wave> waves;
  const auto draw = [&] { editor::tweak_vector(waves, "waves"); };
  ASSERT_TRUE(driver_->click("+##" + address(&waves), draw));
  // The popup opened by the release is laid out only now.
  driver_->frame(draw);
  // This is the address of the vector object, not of its buffer, so the form's labels survive the
  // growth caused by an append.
  const std::string label = address(&waves);
  // No particle system here: the form shows only its buttons and may create.
  ASSERT_TRUE(driver_->click("Cancel##" + label, draw));
  EXPECT_TRUE(waves.empty());
  driver_->frame(draw);
  // The driver forgets labels at the start of a frame, so only after the frame above does this
  // show that the popup has closed.
  EXPECT_FALSE(driver_->drawn("Create##" + label));
  ASSERT_TRUE(driver_->click("+##" + address(&waves), draw));
  ASSERT_TRUE(driver_->click("Create##" + label, draw));
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_TRUE(waves[0].rand_reset);
  driver_->frame(draw);
  EXPECT_FALSE(driver_->drawn("Create##" + label));
}

class SetWidget : public WidgetTest {
 protected:
  std::set<std::string> names{"a", "b"};
  // The name must be held: a missing one would dereference end(). The reference is to the set's
  // own node, whose address identifies the row.
  const std::string& element(const std::string& name) { return *names.find(name); }
  WidgetDriver::Draw drawing() {
    return [this] { EXPECT_TRUE(editor::tweak_set(names, "systems")); };
  }
  // Edit on the row, the new text, Apply; whether the row left edit mode.
  bool rename(const std::string& from, const std::string& to) {
    // Taken before anything is applied, because after a successful rename the old name can no
    // longer be looked up.
    const std::string id = address(&element(from));
    EXPECT_TRUE(driver_->click("Edit##" + id, drawing()));
    driver_->frame(drawing());
    // The text field is found by position, as the label noted just before "Apply".
    const std::string field = driver_->before("Apply##" + id);
    EXPECT_TRUE(driver_->replace_text(field, to, drawing()));
    EXPECT_TRUE(driver_->click("Apply##" + id, drawing()));
    driver_->frame(drawing());
    return !driver_->drawn("Apply##" + id);
  }
};

TEST_F(SetWidget, RenamesRefuseHeldAndEmptyNames) {
  const std::string a = address(&element("a"));
  EXPECT_FALSE(rename("a", "b"));
  EXPECT_EQ(names, (std::set<std::string>{"a", "b"}));
  // The refused rename left the row in edit mode, so it must be cancelled before "Edit" can be
  // clicked again. The node of "a" was not replaced, so its address still fits.
  ASSERT_TRUE(driver_->click("Cancel##" + a, drawing()));
  EXPECT_FALSE(rename("a", ""));
  ASSERT_TRUE(driver_->click("Cancel##" + a, drawing()));
  driver_->frame(drawing());
  EXPECT_TRUE(driver_->drawn("Edit##" + a));
  EXPECT_TRUE(rename("a", "c"));
  EXPECT_EQ(names, (std::set<std::string>{"b", "c"}));
}

TEST_F(SetWidget, PlusAddsOnlyATypedNewNameAndDeleteRemoves) {
  const std::string plus = "+##" + address(&names);
  ASSERT_TRUE(driver_->click(plus, drawing()));
  EXPECT_EQ(names, (std::set<std::string>{"a", "b"}));  // nothing typed: no "" entry
  ASSERT_TRUE(driver_->replace_text("##new_" + address(&names), "b", drawing()));
  ASSERT_TRUE(driver_->click(plus, drawing()));
  EXPECT_EQ(names, (std::set<std::string>{"a", "b"}));
  // Whatever the refused "b" left in the field is selected and erased first, so the new text is
  // exactly "render".
  ASSERT_TRUE(driver_->replace_text("##new_" + address(&names), "render", drawing()));
  ASSERT_TRUE(driver_->click(plus, drawing()));
  EXPECT_EQ(names, (std::set<std::string>{"a", "b", "render"}));
  ASSERT_TRUE(driver_->click("delete##" + address(&element("a")), drawing()));
  EXPECT_EQ(names, (std::set<std::string>{"b", "render"}));
}

TEST_F(WidgetTest, ConfirmationEditorsOfOneIdShareTheirStateAndReadOnlyAtEdit) {
  std::string value = "v";
  int gets = 0;
  bool idle = true;
  const auto get = [&] {
    ++gets;
    return value;
  };
  const auto apply = [&](const std::string&) { return false; };
  const auto show = [&](const std::string& id) {
    // The id is copied because the parameter ends before the returned lambda runs; the captured
    // locals outlive it.
    return [&, id] { idle = editor::show_confirmation_editor<std::string>(id, get, apply, {}, {}, "Edit", "Apply"); };
  };
  driver_->frame(show("shared"));
  EXPECT_EQ(gets, 1);
  ASSERT_TRUE(driver_->click("Edit##shared", show("shared")));
  // The count rises from 1 to 2 although the click drew at least four frames: the value is read
  // again for the edit, not once per frame.
  EXPECT_EQ(gets, 2);
  EXPECT_FALSE(idle);
  // Another editor of the same id is in edit mode too; one of another id is not.
  driver_->frame(show("other"));
  EXPECT_TRUE(idle);
  driver_->frame(show("shared"));
  EXPECT_FALSE(idle);
  // A refused Apply keeps editing; Cancel ends it without applying.
  ASSERT_TRUE(driver_->click("Apply##shared", show("shared")));
  EXPECT_FALSE(idle);
  ASSERT_TRUE(driver_->click("Cancel##shared", show("shared")));
  EXPECT_TRUE(idle);
}

}  // namespace
}  // namespace Corvale::testing
