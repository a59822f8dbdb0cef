/*
 * Checks the switches between windowed, maximized, minimized and full screen, and what is kept of
 * them for the next run. Changes reported by the system are stored, while switches made through
 * set_state leave the stored state alone. Opening always passes through full screen before a
 * stored state is applied. The tests compare the journal's calls in order, so a changed order of
 * native calls shows up here. Record mode writes placements to the input log instead of the store.
 */
#include "window/window_fixture.hpp"

#include <gmock/gmock.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowStateTest : public WindowFixture {};

// The calls every creation makes before the stored state is applied: created at the
// stored placement, shown, then switched to full screen over the whole screen.
constexpr size_t calls_until_fullscreen = 7;

TEST_F(WindowStateTest, FirstRunOpensFullscreenOverTheScreenAndStoresNothing) {
  PlatformWindow& platform = open_window();

  EXPECT_EQ(platform.state, WindowState::fullscreen);
  EXPECT_TRUE(platform.is_open());
  // The first three calls make and show the window and the last four are the switch to full
  // screen, seven together as in calls_until_fullscreen.
  EXPECT_THAT(journal_->calls, ElementsAre("create at screen size", "cursor 0", "show", "decorated 0",
                                           "position 0 0", "size 1920 1080", "show"));
  EXPECT_FALSE(Persistent::has("window_state"));
  EXPECT_FALSE(Persistent::has("window_size"));
  EXPECT_FALSE(Persistent::has("window_pos"));
}

TEST_F(WindowStateTest, StoredWindowedPlacementIsRestoredThroughFullscreen) {
  // The store has to be in place before the window opens, because opening reads it.
  store_fixture("persistent.json");
  PlatformWindow& platform = open_window();

  EXPECT_EQ(platform.state, WindowState::windowed);
  // A negative coordinate keeps its value: rounding towards zero would creep the
  // window one pixel to the right on every run.
  EXPECT_THAT(journal_->calls,
              ElementsAre("create -10 40 1024 768", "cursor 0", "show", "decorated 0", "position 0 0",
                          "size 1920 1080", "show", "decorated 1", "position -10 40", "size 1024 768", "show"));
}

TEST_F(WindowStateTest, StoredStateNameChoosesTheOpeningState) {
  struct Case {
    std::string stored;
    WindowState expected;
    std::vector<std::string> calls_after_fullscreen;
  };
  // A text that names no state falls back to full screen. Maximized and minimized need one call
  // each, while windowed has to bring back the decoration and the placement.
  const std::vector<Case> cases = {
      {"\"windowed\"", WindowState::windowed, {"decorated 1", "position 0 0", "size 1600 900", "show"}},
      {"\"maximized\"", WindowState::maximized, {"maximize"}},
      {"\"minimized\"", WindowState::minimized, {"iconify"}},
      {"\"fullscreen\"", WindowState::fullscreen, {}},
      {"\"sideways\"", WindowState::fullscreen, {}},
      {"7", WindowState::fullscreen, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    start_fresh();
    std::string quoted;
    // The store keeps a value as JSON text inside a JSON string, so its quotes need escaping:
    // "windowed" ends up in the file as "\"windowed\"". The number 7 has no quotes and goes in as
    // "7".
    for (char ch : c.stored) quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    store_file("{\"window_state\": \"" + quoted + "\"}");

    PlatformWindow& platform = open_window();
    EXPECT_EQ(platform.state, c.expected);
    // A stored state without a placement opens at the default one, unlike a first run, which opens
    // at screen size.
    EXPECT_EQ(journal_->calls.front(), "create 0 0 1600 900");
    EXPECT_EQ(journal_->calls_from(calls_until_fullscreen), c.calls_after_fullscreen);
  }
}

TEST_F(WindowStateTest, SystemCommandsSetTheStateAndStoreIt) {
  using M = WindowMessage;
  struct Case {
    std::string name;
    bool start_windowed;  // else the first run's full screen
    std::vector<WindowMessage> messages;
    WindowState expected;
  };
  // A restore goes back to what came before. Maximized, minimized, restored ends maximized,
  // because the state before minimizing is remembered; un-maximizing leads to full screen if the
  // window was in full screen before.
  const std::vector<Case> cases = {
      {"minimize", true, {M::iconified(true)}, WindowState::minimized},
      {"maximize", true, {M::maximized(true)}, WindowState::maximized},
      {"maximize then restore", true, {M::maximized(true), M::maximized(false)}, WindowState::windowed},
      {"minimize then restore", true, {M::iconified(true), M::iconified(false)}, WindowState::windowed},
      {"restore of a window minimized from maximized",
       true,
       {M::maximized(true), M::iconified(true), M::iconified(false)},
       WindowState::maximized},
      {"full screen minimized then restored", false, {M::iconified(true), M::iconified(false)},
       WindowState::fullscreen},
      {"full screen maximized then restored", false, {M::maximized(true), M::maximized(false)},
       WindowState::fullscreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_fresh();
    // An empty store has no state, so the window opens and stays in full screen.
    store_file(c.start_windowed ? R"({"window_state": "\"windowed\""})" : "{}");
    PlatformWindow& platform = open_window();

    for (const auto& message : c.messages) platform.messages.post(message);
    EXPECT_EQ(platform.pump(), static_cast<int>(c.messages.size()));
    EXPECT_EQ(platform.state, c.expected);
    EXPECT_EQ(stored_state(), c.expected);
  }
}

TEST_F(WindowStateTest, OwnSwitchesStoreNothingEvenWhenGlfwReportsThem) {
  PlatformWindow& platform = open_window();
  // Taken after opening, so that the comparisons below see just the calls of this test.
  const size_t before = journal_->calls.size();
  platform.set_state(WindowState::fullscreen);
  EXPECT_EQ(journal_->calls.size(), before) << "switching to the current state touches nothing";

  platform.set_state(WindowState::maximized);
  platform.messages.post(WindowMessage::maximized(true));  // GLFW's report of our own call
  platform.pump();
  EXPECT_EQ(platform.state, WindowState::maximized);
  // The report matches the state the window is already in, so it is not taken for a user's choice
  // and nothing is stored.
  EXPECT_EQ(stored_state(), std::nullopt);

  // Back to full screen un-maximizes first; the report of that is ours as well.
  platform.set_state(WindowState::fullscreen);
  // Skips one call more than before, the "maximize" of the first switch.
  EXPECT_THAT(journal_->calls_from(before + 1),
              ElementsAre("restore", "decorated 0", "position 0 0", "size 1920 1080", "show"));
  // Taken at face value this would be a restore by the user. The state is full screen already, so
  // it must change nothing.
  platform.messages.post(WindowMessage::maximized(false));
  platform.pump();
  EXPECT_EQ(platform.state, WindowState::fullscreen);
  EXPECT_EQ(stored_state(), std::nullopt);
}

TEST_F(WindowStateTest, PlacementIsRememberedOnlyWhileWindowed) {
  for (WindowState state : {WindowState::windowed, WindowState::fullscreen, WindowState::maximized,
                            WindowState::minimized}) {
    SCOPED_TRACE(window_state_to_name.at(state));
    start_fresh();
    // An empty store for each state, so a placement found at the end was written in this round.
    store_file("{}");
    PlatformWindow& platform = open_window();
    platform.set_state(state);
    // The user drags and sizes the window.
    journal_->rect = {30, 50, 800, 600};
    platform.messages.post(WindowMessage::moved(30, 50));
    platform.messages.post(WindowMessage::resized(800, 600));
    EXPECT_EQ(platform.pump(), 2);

    if (state == WindowState::windowed) {
      EXPECT_EQ(stored_vector("window_pos"), Vector2D(30, 50));
      EXPECT_EQ(stored_vector("window_size"), Vector2D(800, 600));
    } else {
      // In these states the rectangle belongs to the screen or to the system. Storing it would
      // lose the placement to return to.
      EXPECT_EQ(stored_vector("window_pos"), std::nullopt);
      EXPECT_EQ(stored_vector("window_size"), std::nullopt);
    }
  }
}

TEST_F(WindowStateTest, RestoredMaximizedWindowKeepsTheWindowedPlacement) {
  store_fixture("persistent.json");
  PlatformWindow& platform = open_window();
  platform.messages.post(WindowMessage::maximized(true));
  platform.messages.post(WindowMessage::iconified(true));
  platform.messages.post(WindowMessage::iconified(false));
  // Pumped here so that the restore is finished, and the state is maximized again, before the new
  // size arrives.
  platform.pump();
  // Back on the screen at the maximized size: that is no windowed placement.
  journal_->rect = {0, 0, 1920, 1050};
  platform.messages.post(WindowMessage::resized(1920, 1050));
  platform.pump();

  EXPECT_EQ(platform.state, WindowState::maximized);
  // Still the placement from the fixture file, although the last message reported 1920 x 1050.
  EXPECT_EQ(stored_vector("window_size"), Vector2D(1024, 768));
  EXPECT_EQ(stored_vector("window_pos"), Vector2D(-10, 40));
}

TEST_F(WindowStateTest, SwitchToWindowedUsesTheStoredPlacementOrTheDefault) {
  PlatformWindow& platform = open_window();
  size_t before = journal_->calls.size();
  platform.set_state(WindowState::windowed);
  EXPECT_THAT(journal_->calls_from(before), ElementsAre("decorated 1", "position 0 0", "size 1600 900", "show"));

  // Fractions are rounded to the nearest pixel: -200.4 becomes -200 and 12.6 becomes 13.
  Persistent::set<Vector2D>("window_pos", Vector2D(-200.4f, 12.6f));
  Persistent::set<Vector2D>("window_size", Vector2D(640, 480));
  // Needed in between, because set_state does nothing when the window is already in the state
  // asked for.
  platform.set_state(WindowState::fullscreen);
  before = journal_->calls.size();
  platform.set_state(WindowState::windowed);
  // The values were set while the window was open, so the switch reads the store anew.
  EXPECT_THAT(journal_->calls_from(before), ElementsAre("decorated 1", "position -200 13", "size 640 480", "show"));
}

class RecordModeTest : public WindowFixture {
 protected:
  // Registers a logger under the name the window looks up and collects its output in records_. The
  // pattern is the bare message, so the text can be compared exactly, and the trace level lets
  // every record through.
  RecordModeTest() {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(records_);
    auto logger = std::make_shared<spdlog::logger>("Input Log", sink);
    logger->set_pattern("%v");
    logger->set_level(spdlog::level::trace);
    spdlog::register_logger(logger);
  }
  // spdlog's registry is shared by the whole process, and registering a name twice throws, so the
  // logger must go before the next test. Dropping a name that is already gone does nothing.
  ~RecordModeTest() override { spdlog::drop("Input Log"); }

  std::ostringstream records_;
};

TEST_F(RecordModeTest, MovesAndResizesWriteWindowRecordsInsteadOfStoring) {
  PlatformWindow& platform = open_window(EngineMode::record);
  // In play mode a windowed placement would be stored, so this state shows that record mode makes
  // the difference.
  platform.set_state(WindowState::windowed);
  journal_->rect = {-30, 50, 800, 600};
  platform.messages.post(WindowMessage::moved(-30, 50));
  platform.messages.post(WindowMessage::resized(800, 600));
  platform.pump();

  // One record per message, each with the whole rectangle as the native window has it. The move
  // therefore already carries 800 600, and both lines are the same.
  EXPECT_EQ(records_.str(), "W-30 50 800 600\nW-30 50 800 600\n");
  // The store holds the defaults and not the dragged placement, so neither message wrote to it.
  EXPECT_EQ(stored_vector("window_pos"), PlatformWindow::default_position);
  EXPECT_EQ(stored_vector("window_size"), PlatformWindow::default_size);

  // Without the input log the records are skipped, and still nothing is stored.
  spdlog::drop("Input Log");
  platform.messages.post(WindowMessage::moved(-30, 50));
  platform.pump();
  EXPECT_EQ(stored_vector("window_pos"), PlatformWindow::default_position);
}

}  // namespace
}  // namespace Corvale::testing
