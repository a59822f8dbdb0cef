/*
 * Checks the menus around a running game: switching between them, pausing and resuming, quitting
 * from the title or the garden, and the full-screen toggle. Helpers set scenes and time directly,
 * so each test starts in its menu without playing the way there. An action is then sent and the
 * test compares the scenes, the recorded events, the engine's time scale and its pending timers.
 * Refused actions matter as much as accepted ones: they must leave all of that as it was.
 */
#include "flow/flow_fixture.hpp"

#include "platform/platform_window.hpp"

namespace Corvale::testing {
namespace {

using Scenes = std::map<std::string, bool>;

class MenusTest : public FlowTest {
 protected:
  // Compares only the scenes named in the map; others may be in any state.
  void expect_scenes(const Scenes& expected) {
    for (const auto& [scene, on] : expected) EXPECT_EQ(active(scene), on) << scene;
  }
  // Counts the engine's timers that belong to the garden.
  int garden_timers() const {
    int n = 0;
    // Timers with another owner, or none given, are not counted.
    for (const Timer& timer : engine_->timers) n += timer.owner == game::GardenSystem::timer_owner ? 1 : 0;
    return n;
  }
  // Holds the time by hand, as no pause event is sent here. Both settings belong to a pause: the
  // scale at zero and the scaled timers stopped.
  void on_pause_menu() {
    place_in_garden();
    set_scenes({{"menu_pause", true}, {"level_garden_ui", false}});
    engine_->time_scale = 0.0f;
    engine_->scaled_timers_run = false;
  }
  // The garden stays active underneath and the game stays held, which is what the answer to the
  // question has to deal with.
  void on_confirm_quit_over_garden() {
    on_pause_menu();
    set_scenes({{"menu_pause", false}, {"menu_confirm_quit", true}});
  }
  // Here the title lies underneath and no garden scene is on. The title's UI is off because the
  // question has taken its place.
  void on_confirm_quit_over_title() {
    flow_->splash_state = game::BehaviorSystem::splash_loading;
    Scenes states;
    for (const auto& scene : flow_scenes()) states[scene] = false;
    for (const char* scene : {"menu_title", "intro_mountains", "loading_sky", "environment", "menu_confirm_quit"}) {
      states[scene] = true;
    }
    set_scenes(states);
  }
};

// One action: the scenes to set beforehand, the scenes to compare afterwards and the event that
// must follow exactly once.
struct SwitchRow {
  const char* event;
  Scenes before;
  Scenes after;
  const char* raised;
};

// Every menu switch: one scene off, the next on, then its event.
TEST_F(MenusTest, EachMenuSwitch) {
  const SwitchRow rows[] = {
      {"on_pause_button", {{"menu_pause", false}, {"level_garden_ui", true}},
       {{"menu_pause", true}, {"level_garden_ui", false}}, "on_game_pause"},
      {"on_pause_menu_resume_button", {{"menu_pause", true}, {"level_garden_ui", false}},
       {{"menu_pause", false}, {"level_garden_ui", true}}, "on_game_resume"},
      {"on_pause_menu_options_button", {{"menu_pause", true}, {"menu_audio", false}},
       {{"menu_pause", false}, {"menu_audio", true}}, "on_audio_menu_open"},
      {"on_pause_menu_controls_button", {{"menu_pause", true}, {"menu_controls", false}},
       {{"menu_pause", false}, {"menu_controls", true}}, "on_controls_menu_open"},
      {"on_pause_menu_quit_button", {{"menu_pause", true}, {"menu_confirm_quit", false}},
       {{"menu_pause", false}, {"menu_confirm_quit", true}}, "on_confirm_quit_menu_open"},
      {"on_audio_menu_back_button", {{"menu_pause", false}, {"menu_audio", true}},
       {{"menu_pause", true}, {"menu_audio", false}}, "on_audio_menu_close"},
      {"on_controls_menu_back_button", {{"menu_pause", false}, {"menu_controls", true}},
       {{"menu_pause", true}, {"menu_controls", false}}, "on_controls_menu_close"},
      {"on_confirm_quit", {{"menu_title_ui", true}, {"menu_confirm_quit", false}},
       {{"menu_title_ui", false}, {"menu_confirm_quit", true}}, "on_confirm_quit_menu_open"},
      // Back to whichever is underneath; the title's event comes either way.
      {"on_confirm_quit_no", {{"menu_confirm_quit", true}, {"menu_title", false}, {"menu_title_ui", false}},
       {{"menu_confirm_quit", false}, {"menu_pause", true}, {"menu_title_ui", false}}, "on_menu_title_open"},
      {"on_confirm_quit_no",
       {{"menu_confirm_quit", true}, {"menu_title", true}, {"menu_title_ui", false}, {"level_garden", false}},
       {{"menu_confirm_quit", false}, {"menu_title_ui", true}, {"menu_pause", false}}, "on_menu_title_open"},
  };
  for (const SwitchRow& row : rows) {
    SCOPED_TRACE(row.event);
    // Puts each row on the same ground before its own scenes are applied. A row therefore names
    // only what differs from the garden: the second on_confirm_quit_no row has to switch
    // level_garden off itself.
    place_in_garden();
    set_scenes(row.before);
    forget();
    // The event raised by the switch is delivered within the same call, so no frame is needed
    // before the checks.
    send(row.event);
    expect_scenes(row.after);
    EXPECT_EQ(count(row.raised), 1);
  }
}

// A switch whose screen is not showing changes nothing and raises nothing: the action
// came from a screen that has gone. Pausing and resuming need a running game too.
TEST_F(MenusTest, ASwitchActsOnlyFromItsOwnScreen) {
  // Mostly the rows leave the action's own screen off. Two have the right screen showing but no
  // running game.
  const struct {
    const char* event;
    Scenes before;
    bool game_running;
  } rows[] = {
      {"on_pause_button", {{"menu_pause", false}, {"level_garden_ui", false}}, true},
      {"on_pause_button", {{"menu_pause", false}, {"level_garden_ui", true}}, false},
      {"on_pause_menu_resume_button", {{"menu_pause", false}, {"level_garden_ui", false}}, true},
      {"on_pause_menu_resume_button", {{"menu_pause", true}, {"level_garden_ui", false}}, false},
      {"on_pause_menu_options_button", {{"menu_pause", false}, {"menu_audio", false}}, true},
      {"on_pause_menu_quit_button", {{"menu_pause", false}, {"menu_confirm_quit", false}}, true},
      {"on_audio_menu_back_button", {{"menu_pause", false}, {"menu_audio", false}}, true},
      {"on_controls_menu_back_button", {{"menu_pause", false}, {"menu_controls", false}}, true},
      {"on_confirm_quit", {{"menu_title_ui", false}, {"menu_confirm_quit", false}}, true},
      {"on_confirm_quit_no", {{"menu_confirm_quit", false}, {"menu_pause", false}}, true},
      {"on_confirm_quit_yes", {{"menu_confirm_quit", false}, {"menu_pause", false}}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.event);
    place_in_garden();
    // Must come after place_in_garden(), which sets the flag to true.
    flow_->game_running = row.game_running;
    set_scenes(row.before);
    // place_in_garden() leaves the time scale alone, so it is set here for the comparison below.
    engine_->time_scale = 1.0f;
    forget();
    send(row.event);
    expect_scenes(row.before);
    std::vector<std::string> raised = names();
    // The action may be a recorded event itself. After on_pause_button the list holds that one
    // name, and removing it leaves the list empty; for actions that are not recorded nothing is
    // removed.
    std::erase(raised, row.event);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(raised.empty()) << raised.front();
    EXPECT_EQ(engine_->time_scale, 1.0f);
    // A refused yes must not have started the way back to the title either.
    EXPECT_FALSE(transition_->is_running());
  }
}

// A pause that reaches the flow after its game ended holds nothing.
TEST_F(MenusTest, APauseAfterTheGameEndedLeavesTheTimeRunning) {
  place_in_garden();
  // Ends the game first, so the pause that follows arrives too late.
  send("on_game_stop");
  send("on_game_pause");
  EXPECT_FALSE(flow_->game_running);
  EXPECT_EQ(engine_->time_scale, 1.0f);
  EXPECT_TRUE(engine_->scaled_timers_run);
}

// Through the pause button's key: the UI system raises the button's action.
TEST_F(MenusTest, PauseAndResumeHoldTheGame) {
  place_in_garden();
  bool fired = false;
  // A one-off timer on game time: half a second that must not pass while the game is paused.
  engine_->timers.push_back(Timer{0.5f, false, [&fired] { fired = true; }});
  tap(Button::P);
  ASSERT_EQ(count("on_game_pause"), 1);
  // The sender is handed on from the button's action to the pause event.
  EXPECT_EQ(first("on_game_pause")->sender, "pause_button");
  EXPECT_EQ(engine_->time_scale, 0.0f);
  EXPECT_FALSE(engine_->scaled_timers_run);
  expect_scenes({{"menu_pause", true}, {"level_garden_ui", false}});
  // Four times the timer's length in real time, so a timer that was not held would have fired.
  run_for(2.0f);
  EXPECT_FALSE(fired) << "a paused game holds its timers";

  // Any entity would do as the sender. This one merely has a name that can be recognised in the
  // resume event.
  auto resume_button = entity("water_button");
  send("on_pause_menu_resume_button", Event(resume_button, nullptr));
  // A second delivery must not bring a second resume; the count below stays at one.
  deliver();
  ASSERT_EQ(count("on_game_resume"), 1);
  EXPECT_EQ(first("on_game_resume")->sender, "water_button");
  EXPECT_EQ(engine_->time_scale, 1.0f);
  EXPECT_TRUE(engine_->scaled_timers_run);
  // More than the timer's full half second, so it fires whatever had elapsed before the pause.
  run_for(0.6f);
  EXPECT_TRUE(fired);
}

TEST_F(MenusTest, YesOverTheTitleStopsTheEngine) {
  on_confirm_quit_over_title();
  // Set by hand so that the false below is the work of the answer and not the initial state.
  engine_->running = true;
  send("on_confirm_quit_yes");
  EXPECT_FALSE(engine_->running);
  EXPECT_EQ(count("on_exit_title_menu"), 1);
  // Time enough for a way to the title to show itself, if one had been started by mistake.
  run_for(8.0f);
  EXPECT_EQ(count("on_engine_stop"), 1);
  EXPECT_EQ(count("on_arrive_abyss"), 0);
  EXPECT_EQ(count("on_exit_garden"), 0);
}

// The way back drops the garden's own steps and keeps the rest: the achievements'
// steps on game time, what runs on real time.
TEST_F(MenusTest, YesOverTheGardenReachesTheTitle) {
  // Four pieces of pending work are added on top of this state, and only the one owned by the
  // garden may be lost.
  on_confirm_quit_over_garden();
  bool garden_step = false;
  bool sticker_shown = false;
  bool settings_written = false;
  bool deferred = false;
  engine_->timers.push_back(
      Timer{0.2f, false, [&garden_step] { garden_step = true; }, game::GardenSystem::timer_owner});
  // Runs on game time like the garden's step but has no garden owner, so it survives and fires
  // once time runs again.
  engine_->timers.push_back(Timer{0.5f, false, [&sticker_shown] { sticker_shown = true; }});
  // Runs on real time and is due at five seconds, before the title is entered at about six.
  engine_->timers.push_back(Timer{5.0f, true, [&settings_written] { settings_written = true; }});
  engine_->deferred_calls.push_back([&deferred] { deferred = true; });

  send("on_confirm_quit_yes");
  // Time is released at once, together with the pause, and not on arrival at the title.
  EXPECT_EQ(engine_->time_scale, 1.0f);
  EXPECT_TRUE(engine_->scaled_timers_run);
  EXPECT_EQ(garden_timers(), 0);
  EXPECT_EQ(count("on_exit_pause"), 1);
  EXPECT_EQ(count("on_exit_garden"), 1);
  EXPECT_EQ(count("on_game_stop"), 1);

  ASSERT_TRUE(run_until("on_enter_title_menu", 10.0f));
  // No frame has run before the answer, so the event's time is also the length of the way back.
  EXPECT_NEAR(first("on_enter_title_menu")->time, 6.0f, 0.1f);
  EXPECT_EQ(count("on_interstitial_pause_title"), 1);
  EXPECT_EQ(count("on_arrive_sky"), 1);
  for (const char* scene : {"menu_title", "menu_title_ui", "environment"}) EXPECT_TRUE(active(scene)) << scene;
  for (const char* scene : {"level_garden", "menu_pause", "menu_confirm_quit", "menu_end"}) {
    EXPECT_FALSE(active(scene)) << scene;
  }
  // The game stop's way to the ending was refused: the garden was still leaving.
  EXPECT_EQ(count("on_exit_ending"), 0);
  EXPECT_EQ(count("on_arrive_ending"), 0);
  // Its 0.2 seconds are long over by now, so the step was removed and is not just late.
  EXPECT_FALSE(garden_step);
  EXPECT_TRUE(sticker_shown) << "the achievements' steps survive";
  EXPECT_TRUE(deferred);
  EXPECT_TRUE(settings_written) << "the settings store's deferred write survives";
}

// The counterpart of the test above: when the transition cannot start, nothing may be half done.
// Time stays held, the garden keeps its timer and the question stays open.
TEST_F(MenusTest, RefusedYesLeavesTheGardenPaused) {
  on_confirm_quit_over_garden();
  bool garden_step = false;
  engine_->timers.push_back(
      Timer{0.2f, false, [&garden_step] { garden_step = true; }, game::GardenSystem::timer_owner});
  // Does nothing when called; it is there to be counted.
  engine_->deferred_calls.push_back([] {});
  // The garden is still sliding in another transition.
  ASSERT_TRUE(transition_->transition({"elsewhere", {"level_garden"}, {}}, {"here", {"level_garden"}, {}},
                                      game::flow_interstitial(0.0f, 1.0f), TransitionSystem::Duration(1.0f)));
  // Clears what starting the other transition may have recorded.
  forget();
  send("on_confirm_quit_yes");
  EXPECT_EQ(engine_->time_scale, 0.0f);
  EXPECT_FALSE(engine_->scaled_timers_run);
  EXPECT_EQ(garden_timers(), 1);
  // Checked before any frame runs, while the queue can only have been changed by the answer.
  EXPECT_EQ(engine_->deferred_calls.size(), 1u);
  EXPECT_EQ(count("on_exit_garden"), 0);
  EXPECT_EQ(count("on_game_stop"), 0);
  EXPECT_TRUE(active("menu_confirm_quit"));
  // The garden's step needs 0.2 seconds of game time, and a held game gives it none however long
  // real time runs.
  run_for(3.0f);
  EXPECT_FALSE(garden_step);
}

TEST_F(MenusTest, FullScreenToggle) {
  struct Row {
    WindowState from;
    WindowState to;
  };
  auto& platform = *window_->platform;
  // Full screen and unknown go to windowed, the other three to full screen. From maximized or
  // minimized, the first toggle therefore enters full screen without passing through windowed.
  for (const Row row : {Row{WindowState::windowed, WindowState::fullscreen},
                        Row{WindowState::maximized, WindowState::fullscreen},
                        Row{WindowState::minimized, WindowState::fullscreen},
                        Row{WindowState::fullscreen, WindowState::windowed},
                        Row{WindowState::unknown, WindowState::windowed}}) {
    SCOPED_TRACE(static_cast<int>(row.from));
    // Written straight into the platform window, so each row starts from its own state whatever
    // the last one left.
    platform.state = row.from;
    send("on_toggle_full_screen");
    EXPECT_EQ(platform.state, row.to);
  }
}

}  // namespace
}  // namespace Corvale::testing
