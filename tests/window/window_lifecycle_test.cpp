/*
 * Follows the window from opening to closing and checks what it tells its neighbours: the engine,
 * the sound engine, the renderer hooks, Dear ImGui and the editor. Most tests set up the neighbour
 * first, open a recording window, post messages and pump, then look at the neighbour's state and
 * the journal. The fixture starts without an engine and with empty hooks, so a test that needs
 * either must provide it before the step it checks.
 */
#include "window/window_fixture.hpp"

#include "core/ecs/registry.hpp"
#include "core/ecs/system.hpp"
#include "core/engine_flags.hpp"
#include "utility/log_capture.hpp"

#include <gmock/gmock.h>

namespace Corvale::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class WindowLifecycleTest : public WindowFixture {
 protected:
  // The first call makes the engine, so calling it for its effect alone is enough to have one.
  std::shared_ptr<Engine> engine() { return Engine::get().lock(); }
};

TEST_F(WindowLifecycleTest, FocusSuspendsAndWakesTheEngineAndTheSoundEngine) {
  struct Case {
    std::string name;
    bool sound_ready;
    std::vector<bool> focus;  // gained (true) or lost (false), in order
    bool engine_suspended;
    bool sound_suspended;
    int suspends;
    int wakeups;
  };
  // The counts follow changes and not messages: losing focus twice suspends the sound once, and
  // gaining it without a loss wakes nothing. In the last case the sound engine is not ready, so
  // its callbacks stay uncalled while the engine still ends up suspended by the final loss.
  const std::vector<Case> cases = {
      {"lost", true, {false}, true, true, 1, 0},
      {"lost twice suspends the sound once", true, {false, false}, true, true, 1, 0},
      {"lost and regained", true, {false, true}, false, false, 1, 1},
      {"regained without loss wakes nothing", true, {true}, false, false, 0, 0},
      {"before the sound engine is up only the engine waits", false, {false, true, false}, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the flags and callbacks are set, because it clears them.
    start_fresh();
    int suspends = 0, wakeups = 0;
    sound_engine_ready = c.sound_ready;
    sound_engine_suspend = [&] { ++suspends; };
    sound_engine_wakeup = [&] { ++wakeups; };
    engine();
    PlatformWindow& platform = open_window();

    for (bool gained : c.focus) platform.messages.post(WindowMessage::focus_change(gained));
    platform.pump();
    EXPECT_EQ(engine()->suspended, c.engine_suspended);
    EXPECT_EQ(sound_engine_suspended, c.sound_suspended);
    EXPECT_EQ(suspends, c.suspends);
    EXPECT_EQ(wakeups, c.wakeups);
  }
}

TEST_F(WindowLifecycleTest, CloseHidesTheWindowAndStopsTheEngineButKeepsTheNativeWindow) {
  // Set by hand, as no main loop runs here; otherwise the later check for a stopped engine would
  // prove nothing.
  engine()->running = true;
  PlatformWindow& platform = open_window();
  platform.messages.post(WindowMessage::close_request());
  // Left in the queue by the close. If pump went on to it, the engine would be suspended, which is
  // checked below.
  platform.messages.post(WindowMessage::focus_change(false));
  EXPECT_EQ(platform.pump(), 1) << "after closing nothing more is pumped";

  EXPECT_FALSE(platform.is_open());
  EXPECT_FALSE(journal_->visible);
  EXPECT_EQ(journal_->calls.back(), "hide");
  EXPECT_FALSE(engine()->running);
  EXPECT_FALSE(journal_->destroyed);
  EXPECT_FALSE(engine()->suspended);

  // A second close (GLFW repeats it while the flag stays set) does nothing more.
  platform.handle_message(WindowMessage::close_request());
  EXPECT_EQ(journal_->calls.back(), "hide");

  window()->set_title("after close");
  EXPECT_THAT(journal_->calls, Not(Contains("title after close")));

  // Closing merely hides the native window; it is destroyed together with the service. The journal
  // is shared with the fixture and can still be read.
  Window::destroy_instance();
  EXPECT_TRUE(journal_->destroyed);
}

TEST_F(WindowLifecycleTest, TitleNeedsTheWindow) {
  LogCapture log;
  // A title set too early is logged and dropped, not kept for the window that opens later.
  window()->set_title("too early");
  EXPECT_THAT(log.text(), HasSubstr("Setting window title prior to creation!"));

  open_window();
  window()->set_title("Corvale \xE2\x80\x94 garden");
  EXPECT_EQ(journal_->title, "Corvale \xE2\x80\x94 garden");
}

TEST_F(WindowLifecycleTest, SecondContextIsFatal) {
  open_window();
  // Turns the fatal error into an exception the test can catch. The handler is not among the
  // things the fixture resets, so it is taken out again below.
  set_critical_error_handler([] { throw CriticalError(); });
  LogCapture log;
  // EXPECT and not ASSERT, so that a failure still reaches the line that removes the handler.
  EXPECT_THROW(window()->create_context(EngineMode::play), CriticalError);
  set_critical_error_handler(nullptr);
  EXPECT_THAT(log.text(), HasSubstr("Cannot create new window context, one already exists."));
}

TEST_F(WindowLifecycleTest, RendererGetsTheWindowAsItsSurfaceAndHearsOfEverySize) {
  int contexts = 0, releases = 0;
  SurfaceSize first_size;
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  window()->hooks.create_context = [&](RenderSurface& surface) {
    ++contexts;
    first_size = surface.drawable_size();
    // The surface has to be usable while the hook is still running, and the swap shows up in the
    // journal.
    surface.swap_buffers();
  };
  window()->hooks.resize = [&](uint32_t w, uint32_t h) { sizes.emplace_back(w, h); };
  window()->hooks.destroy_context = [&] { ++releases; };
  journal_->screen_width = 1280;
  journal_->screen_height = 720;
  PlatformWindow& platform = open_window();
  EXPECT_EQ(contexts, 1);
  EXPECT_EQ(first_size.width, 1280u);
  EXPECT_EQ(first_size.height, 720u);
  EXPECT_THAT(journal_->calls, Contains("swap"));
  // The opening size reaches the renderer through the surface alone; resize is for later changes.
  EXPECT_TRUE(sizes.empty());

  platform.messages.post(WindowMessage::resized(640, 360));
  platform.messages.post(WindowMessage::resized(0, 0));  // replaces the one before: only the last size counts
  platform.messages.post(WindowMessage::close_request());
  platform.pump();
  // A size of zero is passed on like any other, so the renderer has to cope with it.
  EXPECT_THAT(sizes, ::testing::ElementsAre(std::make_pair(0u, 0u)));
  EXPECT_EQ(platform.drawable_size().height, 0u);
  // The context is released at the close, before the window service itself goes.
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(contexts, 1);
}

TEST_F(WindowLifecycleTest, DearImGuiGetsTheWindowOnlyWithAnEngine) {
  open_window();
  EXPECT_THAT(journal_->calls, Not(Contains("imgui")));

  // A new journal, so that "imgui" can only come from the second opening.
  start_fresh();
  engine();
  open_window();
  EXPECT_THAT(journal_->calls, Contains("imgui"));
}

// The editor's system as the window finds it: the system named "editor".
class HoldingEditor : public System, public EditorHold {
 public:
  void initialize() override {}
  void update(float) override {}
  void render() override {}
  void shutdown() override {}
};

TEST_F(WindowLifecycleTest, SystemCursorIsHiddenUnlessTheEditorHoldsTheGame) {
  PlatformWindow& platform = open_window();
  EXPECT_FALSE(journal_->cursor_visible);

  auto editor = std::make_shared<HoldingEditor>();
  engine();
  // The window was open before the editor was registered, so the editor must be looked up later
  // than at opening.
  get_registry<System>()->add_instance("editor", editor);
  platform.messages.post(WindowMessage::cursor_moved(10, 10));
  platform.pump();
  EXPECT_FALSE(journal_->cursor_visible) << "the editor lets the game update";

  // Changing the flag does nothing by itself. The cursor is brought in line when a message such as
  // a mouse move is handled, so each step posts one.
  editor->update_systems = false;
  platform.messages.post(WindowMessage::cursor_moved(11, 10));
  platform.pump();
  EXPECT_TRUE(journal_->cursor_visible);

  editor->update_systems = true;
  platform.messages.post(WindowMessage::cursor_moved(12, 10));
  platform.pump();
  EXPECT_FALSE(journal_->cursor_visible);
}

}  // namespace
}  // namespace Corvale::testing
