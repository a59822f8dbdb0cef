// The pause, options, controls and confirm-quit menus, the full-screen switch and the
// flow's hold on the engine's time.
#include "core/ecs/lookup.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/systems/behavior_system.hpp"
#include "game/systems/flow_support.hpp"
#include "game/systems/garden_system.hpp"
#include "platform/platform_window.hpp"
#include "platform/window.hpp"
#include "systems/transition_system.hpp"

#include <array>
#include <optional>

namespace Corvale::game {

namespace {

// One menu replaces another: the first scene is switched, then the second, then the
// event is raised. A switch acts only while the scene it switches off is showing:
// an action whose screen has gone (or has not come yet) changes nothing.
struct MenuSwitch {
  const char* event;
  const char* first;
  bool first_on;
  const char* then;
  bool then_on;
  const char* raised;
  // Pausing and resuming pass the button on, need the event system to act at all, and
  // act only on a running game.
  bool passes_sender;

  const char* leaving() const { return first_on ? then : first; }
};

constexpr MenuSwitch pause_switch{"on_pause_button", "menu_pause", true, "level_garden_ui", false, "on_game_pause", true};
constexpr MenuSwitch resume_switch{"on_pause_menu_resume_button", "menu_pause", false, "level_garden_ui", true,
                                   "on_game_resume", true};
constexpr std::array<MenuSwitch, 4> pause_menu_switches{{
    {"on_pause_menu_options_button", "menu_pause", false, "menu_audio", true, "on_audio_menu_open", false},
    {"on_pause_menu_controls_button", "menu_pause", false, "menu_controls", true, "on_controls_menu_open", false},
    {"on_pause_menu_quit_button", "menu_pause", false, "menu_confirm_quit", true, "on_confirm_quit_menu_open", false},
    {"on_audio_menu_back_button", "menu_pause", true, "menu_audio", false, "on_audio_menu_close", false},
}};
constexpr MenuSwitch controls_back_switch{"on_controls_menu_back_button", "menu_pause", true, "menu_controls", false,
                                          "on_controls_menu_close", false};
constexpr MenuSwitch title_quit_switch{"on_confirm_quit", "menu_title_ui", false, "menu_confirm_quit", true,
                                       "on_confirm_quit_menu_open", false};

// The menus that open over the garden.
constexpr std::array<const char*, 4> garden_menus{"menu_pause", "menu_audio", "menu_controls", "menu_confirm_quit"};

// What an event does to the engine's time; scaled timers unchanged when not given.
struct TimeSwitch {
  const char* event;
  float time_scale;
  std::optional<bool> scaled_timers_run;
  // Only while a game runs: a pause asked for in the frame in which the game ended
  // arrives after its end, and must not hold the time of the screens that follow.
  bool needs_running_game;
};

const std::array<TimeSwitch, 5> time_switches{{
    {"on_game_pause", 0.0f, false, true},
    {"on_game_resume", 1.0f, true, true},
    // Back to the title: the garden is left running.
    {"on_interstitial_pause_title", 1.0f, std::nullopt, false},
    // The credits roll moves over a paused game, whose timers stay held.
    {"on_interstitial_pause_credits", 1.0f, std::nullopt, false},
    {"on_interstitial_credits_pause", 0.0f, std::nullopt, false},
}};

bool scene_active(const char* name) {
  auto scene = lookup::scene(name);
  return scene && scene->is_active_in_hierarchy();
}

bool game_running() {
  auto flow = Engine::get_system<BehaviorSystem>().lock();
  return flow && flow->game_running;
}

void switch_scene(TransitionSystem& transitions, const char* scene, bool on) {
  if (on) {
    transitions.activate_scene(scene);
  } else {
    transitions.deactivate_scene(scene);
  }
}

void switch_menus(const MenuSwitch& menu, const Event& cause) {
  if (Engine::existing().expired()) return;
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!transitions) return;
  if (menu.passes_sender && (Engine::get_system<EventSystem>().expired() || !game_running())) return;
  if (!scene_active(menu.leaving())) return;
  switch_scene(*transitions, menu.first, menu.first_on);
  switch_scene(*transitions, menu.then, menu.then_on);
  raise_flow_event(menu.raised, menu.passes_sender ? Event(cause.sender, nullptr) : Event());
}

void apply_time(const TimeSwitch& change) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  if (change.needs_running_game && !game_running()) return;
  engine->time_scale = change.time_scale;
  if (change.scaled_timers_run) engine->scaled_timers_run = *change.scaled_timers_run;
}

}  // namespace

void BehaviorSystem::subscribe_menus(EventSystem& events) {
  const auto add_switch = [this, &events](const MenuSwitch& menu) {
    on(events, menu.event, [&menu](const Event& event) { switch_menus(menu, event); });
  };
  add_switch(pause_switch);
  add_switch(resume_switch);
  for (const MenuSwitch& menu : pause_menu_switches) add_switch(menu);
  on(events, "on_toggle_full_screen", [](const Event&) { toggle_full_screen(); });
  add_switch(controls_back_switch);
  add_switch(title_quit_switch);
  on(events, "on_confirm_quit_no", [](const Event&) { confirm_quit_no(); });
  on(events, "on_confirm_quit_yes",
     [title_with_quit = groups_.title_with_quit, pause_with_quit = groups_.pause_with_quit,
      title = groups_.title](const Event&) { confirm_quit_yes(title_with_quit, pause_with_quit, title); });
  for (const TimeSwitch& change : time_switches) {
    on(events, change.event, [&change](const Event&) { apply_time(change); });
  }
}

void BehaviorSystem::confirm_quit_no() {
  if (Engine::existing().expired()) return;
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!transitions || !scene_active("menu_confirm_quit")) return;
  transitions->deactivate_scene("menu_confirm_quit");
  if (auto title = lookup::scene("menu_title")) {
    if (title->is_active_in_hierarchy()) transitions->activate_scene("menu_title_ui");
    raise_flow_event("on_menu_title_open");
  }
  if (scene_active("level_garden")) transitions->activate_scene("menu_pause");
}

void BehaviorSystem::confirm_quit_yes(const Composition& title_with_quit, const Composition& pause_with_quit,
                                      const Composition& title) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!transitions || !scene_active("menu_confirm_quit")) return;

  if (scene_active("menu_title")) {
    // The empty side never arrives: the exit plays during the shutdown delay.
    if (transitions->transition(title_with_quit, abyss_group(), flow_interstitial(2.0f, 0.0f),
                                TransitionSystem::Duration(3.0f))) {
      engine->stop();
      raise_flow_event("on_exit_title_menu");
    }
  }

  if (scene_active("level_garden")) {
    // Nothing of the garden is dropped until the way back is certain: a refusal
    // leaves the paused garden and its pending steps as they were.
    if (!transitions->transition(pause_with_quit, title, flow_interstitial(0.0f, 3.0f),
                                 TransitionSystem::Duration(3.0f), raising("on_arrive_sky"),
                                 raising("on_enter_title_menu"))) {
      return;
    }
    // Only what belongs to the garden: the achievements' steps, the seeds flying to
    // the inventory and the settings store's write go on; a seed not yet sown comes back.
    engine->drop_timers(GardenSystem::timer_owner);
    engine->time_scale = 1.0f;
    engine->scaled_timers_run = true;
    raise_flow_event("on_exit_garden");
    raise_flow_event("on_game_stop");
  }
}

void BehaviorSystem::close_garden_menus(TransitionSystem& transitions) {
  for (const char* menu : garden_menus) {
    if (scene_active(menu)) transitions.deactivate_scene(menu);
  }
}

void BehaviorSystem::toggle_full_screen() {
  if (Engine::existing().expired() || Engine::get_system<TransitionSystem>().expired()) return;
  auto window = Window::existing().lock();
  if (!window || !window->platform) return;
  const WindowState state = window->platform->state;
  const bool leave_full_screen = state == WindowState::fullscreen || state == WindowState::unknown;
  window->platform->set_state(leave_full_screen ? WindowState::windowed : WindowState::fullscreen);
}

}  // namespace Corvale::game
