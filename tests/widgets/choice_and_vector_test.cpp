/*
 * Covers the string combo and the dragging of a vector's point with the mouse on the game screen.
 * The combo tests click options by their full names and check whether the variable or a callback
 * receives the choice. The drag tests switch dragging on with a button, then move a simulated
 * mouse over several frames and compare the point with its start.
 */
#include "widget_driver.hpp"

#include "core/graphics/graphics.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "utility/vector2d.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

TEST_F(WidgetTest, AChoiceShowsDataNamesAsTheyStandAndHandsThemOn) {
  const std::vector<std::string> options{"b##x", "50%d"};
  std::string value = "none";
  const auto draw = [&] { editor::show_string_combo(value, "Scene:", options); };
  ASSERT_TRUE(driver_->click("##" + address(&value), draw));
  ASSERT_TRUE(driver_->click("b##x", draw));
  EXPECT_EQ(value, "b##x");

  // With a callback the choice goes there alone, so value keeps the earlier "b##x".
  std::vector<std::string> handed;
  const auto with_callback = [&] {
    editor::show_string_combo(value, "Scene:", options, [&](const std::string& chosen) { handed.push_back(chosen); });
  };
  ASSERT_TRUE(driver_->click("##" + address(&value), with_callback));
  ASSERT_TRUE(driver_->click("50%d", with_callback));
  EXPECT_EQ(handed, (std::vector<std::string>{"50%d"}));
  EXPECT_EQ(value, "b##x");
}

// The point under the mouse at (960, 360) of a 1280 by 720 display, in world units.
constexpr float point_x = 960.0f / 720.0f - (1280.0f / 720.0f) * 0.5f;

class ScreenDrag : public WidgetTest {
 protected:
  // This shared reference keeps the renderer alive, so a test that wants it gone has to release it
  // before destroying the instance.
  ScreenDrag() { graphics_ = Graphics::get().lock(); }
  // x is 1.3333 - 0.8889, about 0.4444, and y is 0 at half the display height.
  Vector2D value{point_x, 0.0f};
  std::shared_ptr<Graphics> graphics_;
  WidgetDriver::Draw drawing() {
    return [this] { editor::tweak(value, "position"); };
  }
  void enable() { ASSERT_TRUE(driver_->click("Enable Screen Dragging##" + address(&value), drawing())); }
  // Presses at (x, y) and drags by steps of dx pixels with the button held.
  void drag(float x, float y, float to_x, float to_y, int steps = 4) {
    driver_->mouse_x = x;
    driver_->mouse_y = y;
    // One frame with the button up puts the mouse in place, so the press happens at the start
    // position.
    driver_->frame(drawing());
    driver_->mouse_down = true;
    driver_->frame(drawing());
    // With four steps, a drag from 960 to 972 moves 3 pixels per frame and ends exactly on the
    // target.
    for (int i = 1; i <= steps; ++i) {
      driver_->mouse_x = x + (to_x - x) * static_cast<float>(i) / static_cast<float>(steps);
      driver_->mouse_y = y + (to_y - y) * static_cast<float>(i) / static_cast<float>(steps);
      driver_->frame(drawing());
    }
    driver_->mouse_down = false;
    driver_->frame(drawing());
  }
};

TEST_F(ScreenDrag, WithoutARendererThereIsNoScreenDragging) {
  graphics_.reset();
  Graphics::destroy_instance();
  driver_->frame(drawing());
  EXPECT_FALSE(driver_->drawn("Enable Screen Dragging##" + address(&value)));
}

TEST_F(ScreenDrag, ThePointFollowsADragThatStartsOnTheGameScreen) {
  enable();
  // The mouse goes up by 12 pixels, yet world y grows, because screen y counts downwards.
  drag(960.0f, 360.0f, 972.0f, 348.0f);
  EXPECT_GT(value.x, point_x);
  EXPECT_GT(value.y, 0.0f);
  // The 12 pixels are 12/720, about 0.0167 world units; the point may not overtake the mouse.
  EXPECT_LT(value.x - point_x, 12.0f / 720.0f + 1e-4f);
}

TEST_F(ScreenDrag, ADragThatStartsOverAnEditorWindowLeavesThePoint) {
  enable();
  // Pressed over the editor's window (a slider, say), released beside the point.
  drag(100.0f, 360.0f, 962.0f, 362.0f);
  EXPECT_EQ(value.x, point_x);
  EXPECT_EQ(value.y, 0.0f);
}

TEST_F(ScreenDrag, AMinimisedWindowStoresNoNaN) {
  enable();
  // Dividing by this height would give infinity or NaN, so the point must stay where it was.
  driver_->display_height = 0.0f;
  drag(960.0f, 0.0f, 980.0f, 0.0f);
  EXPECT_TRUE(std::isfinite(value.x) && std::isfinite(value.y));
  EXPECT_EQ(value.x, point_x);
}

}  // namespace
}  // namespace Corvale::testing
