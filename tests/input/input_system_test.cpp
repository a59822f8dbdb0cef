/*
 * Checks how queued platform events become button states, listener calls and input-log records.
 * Tests queue buttons and cursor moves, then run an update, which empties the queues, settles one
 * state per button and calls the listeners; a further update turns PRESSED into HELD and RELEASED
 * into UP. Listeners last only as long as the handles returned for them, so tests hold on to these
 * while calls are expected. The later tests build on this for the Alt+Enter window switch and for
 * record mode.
 */
#include "input/input_fixture.hpp"

#include "platform/axis_event_data.hpp"
#include "platform/button_event_data.hpp"

#include <gmock/gmock.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InputSystemTest : public InputTest {
 protected:
  // Every state the button reaches, in order.
  std::vector<ButtonState>& follow(Button button) {
    // A map's elements stay where they are when others are added, so the reference held by the
    // listener and the one returned remain valid when other buttons are followed later.
    auto& seen = states_[button];
    handles_.push_back(input_->listen_to_button(button, [&seen](const Event& event) {
      if (auto data = std::dynamic_pointer_cast<ButtonEventData>(event.data)) seen.push_back(data->state);
    }));
    return seen;
  }
  void update() { input_->update(0.016f); }

  std::map<Button, std::vector<ButtonState>> states_;
  std::vector<InputSystem::Handle> handles_;
};

TEST_F(InputSystemTest, PressedTurnsHeldAndReleasedTurnsUpOneUpdateLater) {
  auto& seen = follow(Button::A);
  queue_button(Button::A, ButtonState::PRESSED);
  update();
  EXPECT_THAT(seen, ElementsAre(ButtonState::PRESSED));
  update();
  EXPECT_THAT(seen, ElementsAre(ButtonState::PRESSED, ButtonState::HELD));
  update();  // nothing new: nothing reported
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(input_->button_states[Button::A], ButtonState::HELD);

  queue_button(Button::A, ButtonState::RELEASED);
  update();
  update();
  update();
  EXPECT_THAT(seen, ElementsAre(ButtonState::PRESSED, ButtonState::HELD, ButtonState::RELEASED, ButtonState::UP));
}

TEST_F(InputSystemTest, AutoRepeatOfAHeldKeyAndStrayReleasesChangeNothing) {
  auto& seen = follow(Button::spacebar);
  auto& never_down = follow(Button::B);
  queue_button(Button::spacebar, ButtonState::PRESSED);
  update();
  update();
  // The button is HELD by now, so these presses must not take it back to PRESSED.
  for (int i = 0; i < 3; ++i) queue_button(Button::spacebar, ButtonState::PRESSED);
  // Pressed before the window had the focus: only its release arrives.
  queue_button(Button::B, ButtonState::RELEASED);
  update();
  EXPECT_THAT(seen, ElementsAre(ButtonState::PRESSED, ButtonState::HELD));
  EXPECT_THAT(never_down, IsEmpty());
  EXPECT_EQ(input_->button_states[Button::spacebar], ButtonState::HELD);
}

// Both events are taken in before a listener is called, so RELEASED overwrites PRESSED and a
// listener for PRESSED alone misses the tap.
TEST_F(InputSystemTest, ATapWithinOneUpdateReportsOnlyTheRelease) {
  auto& seen = follow(Button::mouse_left);
  int pressed_calls = 0;
  auto pressed = input_->listen_to_button_state(Button::mouse_left, ButtonState::PRESSED,
                                                [&](const Event&) { ++pressed_calls; });
  int released_calls = 0;
  auto released = input_->listen_to_button_state(Button::mouse_left, ButtonState::RELEASED,
                                                 [&](const Event&) { ++released_calls; });
  queue_button(Button::mouse_left, ButtonState::PRESSED);
  queue_button(Button::mouse_left, ButtonState::RELEASED);
  update();
  update();
  EXPECT_THAT(seen, ElementsAre(ButtonState::RELEASED, ButtonState::UP));
  EXPECT_EQ(pressed_calls, 0);
  EXPECT_EQ(released_calls, 1);
}

// Three moves collapse into one call with the last pair, and the stored position survives the
// update that brings no move.
TEST_F(InputSystemTest, TheLastMousePositionOfAnUpdateWins) {
  std::vector<Vector2D> positions;
  auto handle = input_->listen_to_axis(Axis::cursor, [&](const Event& event) {
    auto data = std::dynamic_pointer_cast<AxisEventData>(event.data);
    ASSERT_TRUE(data);
    positions.emplace_back(data->x, data->y);
  });
  queue_cursor(0.1f, 0.2f);
  queue_cursor(-0.3f, 0.4f);
  queue_cursor(0.25f, -0.5f);
  update();
  update();  // no move: no call
  EXPECT_THAT(positions, ElementsAre(Vector2D(0.25f, -0.5f)));
  EXPECT_EQ(input_->axis_positions[Axis::cursor], Vector2D(0.25f, -0.5f));
}

TEST_F(InputSystemTest, EventsComeFromTheInputSystemWithTheCurrentState) {
  std::vector<std::pair<std::string, ButtonState>> seen;
  auto handle = input_->listen_to_button(Button::enter, [&](const Event& event) {
    auto data = std::dynamic_pointer_cast<ButtonEventData>(event.data);
    seen.emplace_back(event.sender ? event.sender->name : "", data ? data->state : ButtonState::UP);
  });
  queue_button(Button::enter, ButtonState::PRESSED);
  update();
  EXPECT_THAT(seen, ElementsAre(std::pair(std::string("input"), ButtonState::PRESSED)));
  EXPECT_TRUE(log_.text().find("Button Change: enter (state HELD)") == std::string::npos);
  update();
  EXPECT_NE(log_.text().find("Button Change: enter (state HELD)"), std::string::npos);
}

TEST_F(InputSystemTest, AReleasedHandleIsNotCalledAgain) {
  int calls = 0;
  auto handle = input_->listen_to_button(Button::Q, [&](const Event&) { ++calls; });
  queue_button(Button::Q, ButtonState::PRESSED);
  update();
  handle.reset();
  update();
  EXPECT_EQ(calls, 1);
  // The expired entry stays and is skipped.
  EXPECT_EQ(input_->button_listeners[Button::Q].size(), 1u);
}

// The first listener is called for PRESSED and again for HELD; the one it adds during the first
// call joins in at HELD. The check on added keeps the second call from registering another.
TEST_F(InputSystemTest, AListenerAddedDuringACallWaitsForTheNextUpdate) {
  std::vector<std::string> calls;
  InputSystem::Handle added;
  auto first = input_->listen_to_button(Button::W, [&](const Event&) {
    calls.push_back("first");
    if (!added) added = input_->listen_to_button(Button::W, [&](const Event&) { calls.push_back("added"); });
  });
  queue_button(Button::W, ButtonState::PRESSED);
  update();
  EXPECT_THAT(calls, ElementsAre("first"));
  update();
  EXPECT_THAT(calls, ElementsAre("first", "first", "added"));
}

// The state listener is registered first and still called last: the kind of listener decides
// before the order of registration does.
TEST_F(InputSystemTest, ButtonListenersComeBeforeStateListenersInRegistrationOrder) {
  std::vector<std::string> calls;
  auto state = input_->listen_to_button_state(Button::E, ButtonState::PRESSED, [&](const Event&) { calls.push_back("state"); });
  auto one = input_->listen_to_button(Button::E, [&](const Event&) { calls.push_back("one"); });
  auto two = input_->listen_to_button(Button::E, [&](const Event&) { calls.push_back("two"); });
  queue_button(Button::E, ButtonState::PRESSED);
  update();
  EXPECT_THAT(calls, ElementsAre("one", "two", "state"));
}

TEST_F(InputSystemTest, WithoutAnEventSystemStatesAreKeptButNoListenerIsCalled) {
  int calls = 0;
  auto handle = input_->listen_to_button(Button::A, [&](const Event&) { ++calls; });
  // Both the registry's entry and the fixture's own pointer have to go, or the event system could
  // still be reached.
  get_registry<System>()->remove("event");
  events_.reset();
  queue_button(Button::A, ButtonState::PRESSED);
  update();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(input_->button_states[Button::A], ButtonState::PRESSED);
}

class AltEnterTest : public InputSystemTest {
 protected:
  void SetUp() override {
    input_->initialize();
    platform().set_state(WindowState::windowed);
  }
  // Nothing is released here, so a button pressed by one call is HELD during the next.
  void press(std::initializer_list<Button> buttons) {
    for (Button button : buttons) queue_button(button, ButtonState::PRESSED);
    update();
  }
};

TEST_F(AltEnterTest, EnterWithAnAltHeldSinceAnEarlierUpdateSwitchesTheState) {
  press({Button::left_alt});
  press({Button::enter});
  EXPECT_EQ(platform().state, WindowState::fullscreen);
  // Enter must go up and down again to count as a new press; Alt stays HELD throughout and needs
  // no further event.
  queue_button(Button::enter, ButtonState::RELEASED);
  update();
  press({Button::enter});
  EXPECT_EQ(platform().state, WindowState::windowed);
}

// In this update both buttons are only PRESSED, and an Alt counts once it is HELD.
TEST_F(AltEnterTest, AltAndEnterInOneUpdateDoNotSwitch) {
  press({Button::right_alt, Button::enter});
  EXPECT_EQ(platform().state, WindowState::windowed);
}

// Each held Alt causes a switch of its own: windowed to fullscreen and straight back, which leaves
// the state as it began.
TEST_F(AltEnterTest, BothAltKeysSwitchTwice) {
  press({Button::left_alt, Button::right_alt});
  press({Button::enter});
  EXPECT_EQ(platform().state, WindowState::windowed);
}

TEST_F(AltEnterTest, MaximizedIsLeftAlone) {
  platform().set_state(WindowState::maximized);
  press({Button::left_alt});
  press({Button::enter});
  EXPECT_EQ(platform().state, WindowState::maximized);
}

// Record mode: the input log gets one record per event as it is handed over, buttons
// first, and the main log a trace line per button.
TEST_F(InputSystemTest, RecordModeWritesButtonAndAxisRecords) {
  std::ostringstream written;
  // The engine's records are caught by a logger registered under this name. The bare %v pattern
  // leaves only the message text, so the output can be compared whole.
  auto logger = std::make_shared<spdlog::logger>("Input Log", std::make_shared<spdlog::sinks::ostream_sink_mt>(written));
  logger->set_pattern("%v");
  logger->set_level(spdlog::level::trace);
  spdlog::register_logger(logger);
  engine_->mode = EngineMode::record;

  queue_cursor(0.125f, -0.5f);
  queue_button(Button::A, ButtonState::PRESSED);
  queue_button(Button::mouse_left, ButtonState::PRESSED);
  queue_button(Button::A, ButtonState::RELEASED);
  update();
  logger->flush();
  // spdlog refuses a second logger of the same name, and this one writes to a local stream, so it
  // must not stay registered after the test.
  spdlog::drop("Input Log");

  // The cursor was queued first but is written last. Button 4 is A and 1 is mouse_left; state 0 is
  // PRESSED and 2 is RELEASED. Both events of A are kept, although they settle into one state.
  // 0.125 and -0.5 are exact in binary and so print without rounding digits.
  EXPECT_EQ(written.str(), "B4 0\nB1 0\nB4 2\nA1 0.125 -0.5\n");
  for (const char* line : {"B4 0", "B1 0", "B4 2"}) EXPECT_NE(log_.text().find(line), std::string::npos) << line;
  EXPECT_TRUE(platform().button_events.empty());
  EXPECT_TRUE(platform().axis_events.empty());
}

}  // namespace
}  // namespace Corvale::testing
