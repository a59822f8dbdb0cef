/*
 * Checks the frame-rate system: the text it formats, the rate it measures over a period and the
 * window title it writes when the debug display is on. The fixture keeps two times apart, the step
 * handed to the systems and the real time on a clock the test moves. Steps decide when a period
 * ends, and the clock decides the rate. Toggle buttons must be set before initialize(), which
 * makes their listeners.
 */
#include "input/input_fixture.hpp"

#include "components/button_component.hpp"
#include "components/transform_component.hpp"
#include "systems/framerate.hpp"
#include "systems/text_system.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

// The rate is padded to eight characters with two decimals: "59.94" has five, so three spaces
// lead. 123456.79 has nine and is printed whole, not cut.
TEST(FramerateText, RateAndCursorInFixedNotation) {
  EXPECT_EQ(Framerate::rate_text(59.94f, 0.1f, -0.25f), "   59.94 [0.100,-0.250]");
  EXPECT_EQ(Framerate::rate_text(0.0f, 0.0f, 0.0f), "    0.00 [0.000,0.000]");
  EXPECT_EQ(Framerate::rate_text(123456.79f, -1.5f, 2.0f), "123456.79 [-1.500,2.000]") << "too wide: no padding";
}

// A frame-rate system on a clock the test moves, with the text system beside it and
// the window titled "Garden".
class FramerateTest : public InputTest {
 protected:
  FramerateTest() {
    // The clock holds its own share of the counter. The engine is released in the base destructor,
    // after this fixture's members are gone, and a reference to now_ would dangle until then.
    engine_->set_clock([now = now_] { return *now; });
    window_->set_title("Garden");
    text_ = make_system<TextSystem>();
    system_ = make_system<Framerate>();
    system_->refresh_seconds = Seconds(0.5f);
  }

  // One engine update of the given step, taking the given real time.
  void update(float step, double seconds) {
    *now_ += static_cast<int64_t>(seconds * 1e9);
    // Set by hand, because the engine's own update does not run in these tests.
    engine_->last_step = step;
    input_->update(step);
    system_->update(step);
  }
  void with_toggle(Button button) {
    auto toggle = Engine::create<ButtonComponent>().lock();
    toggle->purpose = "fps_toggle";
    toggle->button = button;
    system_->button = toggle;
  }
  // Both updates have a step and a duration of zero: they bring the period no nearer to its end,
  // but each still counts as a frame.
  void press(Button button) {
    queue_button(button, ButtonState::PRESSED);
    update(0.0f, 0.0);
    queue_button(button, ButtonState::RELEASED);
    update(0.0f, 0.0);
  }

  // In nanoseconds. Starting at 5 s instead of zero would expose a rate computed from the clock's
  // reading rather than from a difference.
  std::shared_ptr<int64_t> now_ = std::make_shared<int64_t>(5'000'000'000);
  std::shared_ptr<TextSystem> text_;
  std::shared_ptr<Framerate> system_;
};

// Two steps of 0.25 reach the refresh time of 0.5, and 2 frames / 0.04 s = 50. Dividing by the
// steps would give 4.
TEST_F(FramerateTest, APeriodEndsOnceItsStepsReachTheRefreshTime) {
  system_->initialize();
  EXPECT_EQ(system_->base_title, "Garden");
  update(0.25f, 0.02f);
  // count() is used because operator[] would insert the very entry whose absence is checked.
  EXPECT_EQ(text_->values.count("fps"), 0u);
  update(0.25f, 0.02f);
  EXPECT_FLOAT_EQ(text_->values["fps"], 50.0f) << "2 updates in 0.04 s of real time";
  EXPECT_FLOAT_EQ(text_->targets["fps"], 50.0f);
  EXPECT_EQ(system_->frame_count, 0u);
  EXPECT_EQ(system_->elapsed, 0.0f);
  EXPECT_EQ(journal_->title, "Garden") << "the display is off";
}

// Each update is a period of one frame: 1 / 0.01 = 100, then 1 / 0.04 = 25.
TEST_F(FramerateTest, ARefreshTimeOfZeroMeasuresEveryUpdate) {
  system_->refresh_seconds = Seconds(0.0f);
  system_->initialize();
  update(0.01f, 0.01f);
  EXPECT_FLOAT_EQ(text_->values["fps"], 100.0f);
  update(0.01f, 0.04f);
  EXPECT_FLOAT_EQ(text_->values["fps"], 25.0f);
}

TEST_F(FramerateTest, TheToggleWorksInDebugModeOnlyAndTheTitleFollowsAtThePeriodsEnd) {
  auto cursor = make_object("cursor");
  add_component<TransformComponent>(cursor)->position = {0.1f, -0.25f};
  auto debug = make_system<DebugStandIn>();
  with_toggle(Button::f3);
  system_->initialize();

  press(Button::f3);
  EXPECT_FALSE(system_->show) << "debug mode off";
  debug->enabled = true;
  press(Button::f3);
  EXPECT_TRUE(system_->show);
  EXPECT_EQ(journal_->title, "Garden") << "not before the period ends";

  update(0.5f, 0.04f);
  // Five frames: two for each of the two presses and one for this update, so 5 / 0.04 = 125.
  EXPECT_EQ(system_->text, Framerate::rate_text(5.0f / 0.04f, 0.1f, -0.25f));
  EXPECT_EQ(journal_->title, "Garden | FPS: " + system_->text);

  press(Button::f3);
  EXPECT_FALSE(system_->show);
  EXPECT_NE(journal_->title, "Garden") << "switching off waits for the period's end too";
  update(0.5f, 0.04f);
  EXPECT_EQ(journal_->title, "Garden");
}

// The flag flips twice before the title is next written, so the title never shows the state in
// between.
TEST_F(FramerateTest, TwoPressesInOnePeriodChangeNothing) {
  make_system<DebugStandIn>()->enabled = true;
  with_toggle(Button::f3);
  system_->initialize();
  press(Button::f3);
  press(Button::f3);
  update(0.5f, 0.04f);
  EXPECT_FALSE(system_->show);
  EXPECT_EQ(journal_->title, "Garden");
}

TEST_F(FramerateTest, ButtonsOfAnotherPurposeListenToNothing) {
  make_system<DebugStandIn>()->enabled = true;
  with_toggle(Button::f3);
  // The purpose is changed before initialize(), the point at which it decides whether a listener
  // is made.
  std::dynamic_pointer_cast<ButtonComponent>(system_->button)->purpose = "fps";
  system_->initialize();
  EXPECT_TRUE(system_->handles.empty());
  press(Button::f3);
  EXPECT_FALSE(system_->show);
}

TEST_F(FramerateTest, WithoutACursorTheTitleShowsTheOrigin) {
  make_system<DebugStandIn>()->enabled = true;
  with_toggle(Button::f3);
  system_->initialize();
  press(Button::f3);
  update(0.5f, 0.1f);
  // Only the end is compared, which leaves the measured rate out of this test.
  EXPECT_THAT(system_->text, ::testing::EndsWith(" [0.000,0.000]"));
}

TEST_F(FramerateTest, TheToggleButtonIsReadFromData) {
  auto read = std::dynamic_pointer_cast<Framerate>(
      Engine::create_from_json(json::parse(R"({"class": "system", "type": "framerate", "name": "read_rate",
          "data": {"refresh_seconds": 0.25, "button": {"class": "component", "type": "button",
                   "data": {"purpose": "fps_toggle", "button": "f3"}}}})"))
          .lock());
  ASSERT_TRUE(read);
  EXPECT_FLOAT_EQ(read->refresh_seconds.count(), 0.25f);
  // The button is held by a more general type, so the cast also checks that the nested data made a
  // button component.
  auto toggle = std::dynamic_pointer_cast<ButtonComponent>(read->button);
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->purpose, "fps_toggle");
  EXPECT_EQ(toggle->button, Button::f3);
}

}  // namespace
}  // namespace Corvale::testing
