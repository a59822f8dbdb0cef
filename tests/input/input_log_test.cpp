/*
 * Feeds single input-log lines to the engine and checks what becomes of them. A line goes through
 * the engine's interpreter to the host, which hands it on to the window: button and axis records
 * wait in the platform's queues until the input system's update, while a placement shows in the
 * journal at once. Refused lines must leave the queues, the journal's rectangle and the input
 * system untouched.
 */
#include "input/input_fixture.hpp"

#include "core/engine_host.hpp"
#include "systems/input/playback_sink.hpp"

#include <gmock/gmock.h>

namespace Corvale {

// Reaches the engine's reading of one input-log line.
struct EngineProbe {
  static float interpret(Engine& engine, const std::string& line) {
    uint64_t frame = 0;
    bool frame_record = false;
    return engine.interpret_recording_line(line, frame, frame_record);
  }
};

namespace testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Forwards the played-back records to the window, as the product's host does.
class ForwardingHost : public EngineHost {
 public:
  void queue_button(int button, int state) override { play_back_button(button, state); }
  void queue_axis(int axis, float x, float y) override { play_back_axis(axis, x, y); }
  void place_window(int left, int top, int width, int height) override {
    play_back_placement(left, top, width, height);
  }
};

class PlaybackTest : public InputTest {
 protected:
  PlaybackTest() { engine_->set_host(std::make_shared<ForwardingHost>()); }
  float play(const std::string& line) { return EngineProbe::interpret(*engine_, line); }
};

// B4 is button 4, A, and state 0 is PRESSED; A1 is the cursor axis. The handle must stay in scope,
// since a listener ends with its handle.
TEST_F(PlaybackTest, InputRecordsReachTheWindowQueuesAndTheInputSystem) {
  std::vector<ButtonState> states;
  auto handle = input_->listen_to_button(Button::A, [&](const Event& event) {
    states.push_back(std::dynamic_pointer_cast<ButtonEventData>(event.data)->state);
  });
  EXPECT_EQ(play("B4 0"), 0.0f);
  EXPECT_EQ(play("A1 0.25 -0.5"), 0.0f);
  EXPECT_EQ(play("W10 20 640 480"), 0.0f);
  ASSERT_EQ(platform().button_events.size(), 1u);
  ASSERT_EQ(platform().axis_events.size(), 1u);
  EXPECT_EQ(journal_->rect, (WindowRect{10, 20, 640, 480}));

  input_->update(0.016f);
  EXPECT_THAT(states, ElementsAre(ButtonState::PRESSED));
  EXPECT_EQ(input_->axis_positions[Axis::cursor], Vector2D(0.25f, -0.5f));
}

TEST_F(PlaybackTest, RecordsOutOfRangeAreRefusedWithAWarningNamingTheLine) {
  // Each line breaks one limit: 90 is one past the last of the 89 buttons, 4 is no state, 2 is no
  // axis, and a window may not be 0 wide.
  for (const char* line : {"B90 0", "B-1 0", "B4 4", "B4 -2", "A2 0 0", "A-1 0.5 0.5", "W0 0 0 480"}) {
    SCOPED_TRACE(line);
    // Without this, a warning left by an earlier line could satisfy the checks.
    log_.clear();
    EXPECT_EQ(play(line), 0.0f);
    EXPECT_THAT(log_.text(), HasSubstr("warn"));
    EXPECT_THAT(log_.text(), HasSubstr(line));
  }
  EXPECT_TRUE(platform().button_events.empty());
  EXPECT_TRUE(platform().axis_events.empty());
  EXPECT_EQ(journal_->rect, (WindowRect{0, 0, 800, 600}));
  input_->update(0.016f);
  EXPECT_TRUE(input_->button_states.empty());
}

TEST_F(PlaybackTest, WithoutAPlatformWindowRecordsAreDropped) {
  // With the platform gone there are no queues to look at, so the unchanged rectangle has to show
  // the drop.
  window_->platform.reset();
  play("B4 0");
  play("A1 0.25 -0.5");
  play("W10 20 640 480");
  EXPECT_EQ(journal_->rect, (WindowRect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace testing
}  // namespace Corvale
