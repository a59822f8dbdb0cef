/*
 * Checks how mouse and keyboard messages turn into button and axis events. A test posts messages
 * onto the window's queue, runs pump, and reads button_events and axis_events, which keep growing
 * from one pump to the next. Some tests call a handler directly to see its return value or to skip
 * the queue. The last two pin down how pump shares its work between waiting messages and polling
 * the system.
 */
#include "window/window_fixture.hpp"

#include "platform/world_units.hpp"

#include <gmock/gmock.h>

#include <cmath>

namespace Corvale::testing {
namespace {

class WindowInputTest : public WindowFixture {
 protected:
  // A window whose client area is 800 by 600 pixels.
  PlatformWindow& open_sized(EngineMode mode = EngineMode::play) {
    // Set before opening, because the recording window takes the screen size when it is made and
    // the full-screen switch then uses it too.
    journal_->screen_width = 800;
    journal_->screen_height = 600;
    return open_window(mode);
  }
  // Copies the values out of the event pointers so that matchers can compare them. The events stay
  // where they are.
  std::vector<std::pair<Button, ButtonState>> buttons(const PlatformWindow& platform) {
    std::vector<std::pair<Button, ButtonState>> result;
    for (const auto& event : platform.button_events) result.emplace_back(event->button, event->state);
    return result;
  }
};

TEST(PixelToWorld, HeightSpansOneUnitAroundTheCentre) {
  struct Case {
    double px, py;
    float width, height;
    float x, y;
  };
  // Both axes are divided by the height, and y is turned to point up. For (-60, 150) in 800 x 600,
  // x is (-60 - 400) / 600 = -0.7667 and y is (300 - 150) / 600 = 0.25. Points outside the client
  // area are converted like the rest and not clamped.
  const std::vector<Case> cases = {
      {400, 300, 800, 600, 0.0f, 0.0f},
      {0, 0, 800, 600, -0.5f * 800 / 600, 0.5f},
      {800, 600, 800, 600, 0.5f * 800 / 600, -0.5f},
      {400, 0, 800, 600, 0.0f, 0.5f},
      {-60, 150, 800, 600, -0.76666667f, 0.25f},  // left of the window while captured
      {0.5, 0.5, 1, 1, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << ", " << c.py << " in " << c.width << " x " << c.height);
    const auto world = pixel_to_world(c.px, c.py, c.width, c.height);
    ASSERT_TRUE(world.has_value());
    EXPECT_NEAR(world->x, c.x, 1e-6f);
    EXPECT_NEAR(world->y, c.y, 1e-6f);
  }
  // The height is the divisor, so zero or less gives no result instead of an infinite one.
  EXPECT_FALSE(pixel_to_world(10, 10, 800, 0).has_value());
  EXPECT_FALSE(pixel_to_world(10, 10, 0, 0).has_value());
  EXPECT_FALSE(pixel_to_world(10, 10, 800, -5).has_value());
}

TEST_F(WindowInputTest, MouseMovesBecomeCursorAxisEventsInWorldUnits) {
  PlatformWindow& platform = open_sized();
  platform.messages.post(WindowMessage::cursor_moved(400, 300));
  platform.messages.post(WindowMessage::focus_change(true));  // keeps the two moves apart
  platform.messages.post(WindowMessage::cursor_moved(0, 0));
  platform.pump();
  ASSERT_EQ(platform.axis_events.size(), 2u);
  EXPECT_EQ(platform.axis_events[0]->axis, Axis::cursor);
  EXPECT_FLOAT_EQ(platform.axis_events[0]->x, 0.0f);
  EXPECT_FLOAT_EQ(platform.axis_events[0]->y, 0.0f);
  EXPECT_FLOAT_EQ(platform.axis_events[1]->x, -0.5f * 800 / 600);
  EXPECT_FLOAT_EQ(platform.axis_events[1]->y, 0.5f);

  // The world follows the new size.
  platform.messages.post(WindowMessage::resized(200, 100));
  // Posted after the resize, so it is measured against 200 x 100: x is (200 - 100) / 100 = 1 and y
  // is (50 - 100) / 100 = -0.5. The old size would have given x = -0.33.
  platform.messages.post(WindowMessage::cursor_moved(200, 100));
  platform.pump();
  ASSERT_EQ(platform.axis_events.size(), 3u);
  EXPECT_FLOAT_EQ(platform.axis_events[2]->x, 1.0f);
  EXPECT_FLOAT_EQ(platform.axis_events[2]->y, -0.5f);
}

TEST_F(WindowInputTest, MouseMovesAreDroppedWhileTheClientAreaHasNoHeight) {
  PlatformWindow& platform = open_sized();
  // handle_message acts at once, without the queue, so the new height is in force for the next
  // line.
  platform.handle_message(WindowMessage::resized(800, 0));
  // True means the message was dealt with, although no event came of it.
  EXPECT_TRUE(platform.handle_mouse_move(WindowMessage::cursor_moved(10, 10)));
  EXPECT_TRUE(platform.axis_events.empty());

  // Dropping ends as soon as there is a height again: x is (10 - 400) / 600 = -0.65.
  platform.handle_message(WindowMessage::resized(800, 600));
  platform.handle_message(WindowMessage::cursor_moved(10, 10));
  ASSERT_EQ(platform.axis_events.size(), 1u);
  EXPECT_TRUE(std::isfinite(platform.axis_events[0]->x));
}

TEST_F(WindowInputTest, FastMouseMovesShareOneMessage) {
  PlatformWindow& platform = open_sized();
  // A cursor move replaces the one waiting just before it, so 50 posts leave a single message
  // holding the last position, x = 49.
  for (int i = 0; i < 50; ++i) platform.messages.post(WindowMessage::cursor_moved(i, 300));
  EXPECT_EQ(platform.messages.size(), 1u);
  platform.pump();
  ASSERT_EQ(platform.axis_events.size(), 1u);
  EXPECT_FLOAT_EQ(platform.axis_events[0]->x, (49.0f - 400.0f) / 600.0f);
}

// Five messages give four events: 0, 1 and 2 stand for left, right and middle, and the side button
// has no Button value and is left out.
TEST_F(WindowInputTest, MouseButtonsAreQueuedInOrder) {
  PlatformWindow& platform = open_sized();
  platform.messages.post(WindowMessage::mouse_button_change(0, ButtonState::PRESSED));
  platform.messages.post(WindowMessage::mouse_button_change(1, ButtonState::PRESSED));
  platform.messages.post(WindowMessage::mouse_button_change(2, ButtonState::RELEASED));
  platform.messages.post(WindowMessage::mouse_button_change(3, ButtonState::PRESSED));  // a side button
  platform.messages.post(WindowMessage::mouse_button_change(0, ButtonState::RELEASED));
  platform.pump();
  EXPECT_THAT(buttons(platform), ::testing::ElementsAre(std::pair(Button::mouse_left, ButtonState::PRESSED),
                                                        std::pair(Button::mouse_right, ButtonState::PRESSED),
                                                        std::pair(Button::mouse_middle, ButtonState::RELEASED),
                                                        std::pair(Button::mouse_left, ButtonState::RELEASED)));
}

TEST_F(WindowInputTest, KeysNeedTheInstalledTranslator) {
  PlatformWindow& platform = open_sized();
  // Called directly for its return value: with no translator the key message is refused and
  // nothing is queued.
  EXPECT_FALSE(platform.handle_button_message(WindowMessage::key_change(65, 38, ButtonState::PRESSED)));
  EXPECT_TRUE(platform.button_events.empty());

  std::vector<std::pair<int, int>> asked;
  window()->set_key_translator([&](int key, int scancode) {
    asked.emplace_back(key, scancode);
    return key == 65 ? Button::A : Button::unknown;
  });
  platform.messages.post(WindowMessage::key_change(65, 38, ButtonState::PRESSED));
  platform.messages.post(WindowMessage::key_change(65, 38, ButtonState::PRESSED));  // key repeat
  platform.messages.post(WindowMessage::key_change(320, 90, ButtonState::PRESSED));  // no button for it
  platform.messages.post(WindowMessage::key_change(65, 38, ButtonState::RELEASED));
  platform.pump();
  EXPECT_THAT(asked, ::testing::ElementsAre(std::pair(65, 38), std::pair(65, 38), std::pair(320, 90),
                                            std::pair(65, 38)));
  // The repeated press is passed on as a second event. A key the translator does not know is
  // queued as Button::unknown, unlike the side mouse button, which is dropped.
  EXPECT_THAT(buttons(platform), ::testing::ElementsAre(std::pair(Button::A, ButtonState::PRESSED),
                                                        std::pair(Button::A, ButtonState::PRESSED),
                                                        std::pair(Button::unknown, ButtonState::PRESSED),
                                                        std::pair(Button::A, ButtonState::RELEASED)));
}

TEST_F(WindowInputTest, PlaybackIgnoresTheRealKeyboardAndMouse) {
  Engine::get();
  PlatformWindow& platform = open_sized(EngineMode::playback);
  window()->set_key_translator([](int, int) { return Button::A; });
  platform.messages.post(WindowMessage::key_change(65, 38, ButtonState::PRESSED));
  platform.messages.post(WindowMessage::mouse_button_change(0, ButtonState::PRESSED));
  platform.messages.post(WindowMessage::cursor_moved(10, 10));
  // The messages still leave the queue and count as handled. They would otherwise pile up during a
  // playback.
  EXPECT_EQ(platform.pump(), 3);
  EXPECT_TRUE(platform.button_events.empty());
  EXPECT_TRUE(platform.axis_events.empty());
}

TEST_F(WindowInputTest, PumpTakesAtMostTenMessagesPerPass) {
  PlatformWindow& platform = open_sized();
  for (int i = 0; i < 15; ++i) platform.messages.post(WindowMessage::mouse_button_change(0, ButtonState::PRESSED));
  // Compared as a difference, so polls made while the window opened do not matter.
  const int polls = journal_->polls;

  EXPECT_EQ(platform.pump(), 10);
  EXPECT_EQ(platform.button_events.size(), 10u);
  EXPECT_EQ(journal_->polls, polls) << "pending messages come first";
  // The second pass takes the remaining five, finds the queue empty and polls once. The poll
  // brings nothing, so the pass ends below its limit of ten.
  EXPECT_EQ(platform.pump(), 5);
  EXPECT_EQ(platform.button_events.size(), 15u);
  EXPECT_EQ(journal_->polls, polls + 1) << "the empty queue asked the system for more";
  EXPECT_EQ(platform.pump(), 0);
}

TEST_F(WindowInputTest, MessagesPostedWhilePollingAreHandledInTheSamePass) {
  PlatformWindow& platform = open_sized();
  // This source never runs dry, so it is the limit of ten that ends the pass, after five polls.
  // The events come in pairs, which is why the last one is a release.
  journal_->on_poll = [](WindowMessageQueue& queue) {
    queue.post(WindowMessage::mouse_button_change(0, ButtonState::PRESSED));
    queue.post(WindowMessage::mouse_button_change(0, ButtonState::RELEASED));
  };
  EXPECT_EQ(platform.pump(), 10);  // every poll brings two more
  EXPECT_EQ(platform.button_events.size(), 10u);
  EXPECT_EQ(platform.button_events.back()->state, ButtonState::RELEASED);
}

}  // namespace
}  // namespace Corvale::testing
