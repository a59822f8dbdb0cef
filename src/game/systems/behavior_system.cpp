/*
 * Connects the events of the screen flow to its handlers and does the flow's work of each frame.
 * initialize builds the groups of scenes and then subscribes handlers that carry copies of the
 * groups they need. Releasing a skip key calls skip_splash; update acts on a requested skip by
 * starting the transition from the logos to the loading screen. That transition is given the
 * raising of "on_loading_start", which begin_loading answers. update also passes the environment's
 * camera height to the audio system.
 */
#include "game/systems/behavior_system.hpp"

#include "core/ecs/object_handle.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/systems/flow_support.hpp"
#include "systems/audio_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/transition_system.hpp"

#include <array>
#include <utility>

namespace Corvale::game {

const Schema BehaviorSystem::schema{3, {}};

namespace {

constexpr std::array<Button, 5> skip_keys{Button::spacebar, Button::enter, Button::esc, Button::mouse_left,
                                          Button::mouse_right};

}  // namespace

void BehaviorSystem::on(EventSystem& events, const std::string& name, Handler handler) {
  handles.push_back(events.subscribe(name, std::move(handler)));
}

// Subscribes to the release of the skip keys, not to the press. Without an input system the splash
// simply has no skip keys.
void BehaviorSystem::listen_for_skip_keys() {
  if (Engine::get_system<BehaviorSystem>().expired()) return;
  auto input = Engine::get_system<InputSystem>().lock();
  if (!input) return;
  for (Button key : skip_keys) {
    handles.push_back(input->listen_to_button_state(key, ButtonState::RELEASED, [](const Event&) { skip_splash(); }));
  }
}

// The order of the subscriptions is the order in which handlers of one event run.
void BehaviorSystem::initialize() {
  // Has to come before the subscriptions, because their lambdas copy compositions out of groups_
  // as they are created.
  groups_ = FlowGroups::build();
  if (Engine::existing().expired()) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  const FlowGroups& g = groups_;

  on(*events, "on_engine_start", [](const Event&) { start_splash(); });
  listen_for_skip_keys();
  on(*events, "on_loading_start", [](const Event&) { begin_loading(); });
  // g refers to a member of this instance, so the lambdas here and below capture copies by value
  // instead of g itself; they stay valid even if the instance goes away.
  on(*events, "on_loading_finish",
     [loading = loading_group(), title = g.title](const Event&) { finish_loading(loading, title); });
  on(*events, "on_start_button", [title = g.title, letter = g.letter](const Event&) { open_letter(title, letter); });
  on(*events, "on_letter_continue_button",
     [letter = g.letter, garden = g.garden](const Event&) { enter_garden(letter, garden); });
  // Subscribed at this point and not last, so for an event they share the menu handlers run after
  // those above and before those below.
  subscribe_menus(*events);
  on(*events, "on_title_credits_button",
     [title = g.title, credits = g.credits](const Event&) { open_credits(title, credits, false); });
  on(*events, "on_pause_credits_button",
     [pause = g.pause, credits = g.credits](const Event&) { open_credits(pause, credits, true); });
  // Takes both the title and the pause menu because the credits can be opened from either.
  on(*events, "on_credits_skip_button", [credits = g.credits, title = g.title, pause = g.pause](const Event&) {
    skip_credits(credits, title, pause);
  });
  on(*events, "on_end_menu_return",
     [ending = g.ending, title = g.title](const Event&) { return_from_ending(ending, title); });
  on(*events, "on_plant_harvest", [](const Event&) { reveal_tutorial_buttons(); });
  on(*events, "on_game_stop",
     [garden = g.garden_with_ui, ending = g.ending](const Event&) { end_game(garden, ending); });
}

void BehaviorSystem::update(float) {
  if (Engine::existing().expired()) return;
  // Comes before the splash check, which returns early in nearly every frame; after it the audio
  // parameter would hardly ever be fed.
  feed_elevation();
  if (splash_state != splash_skip_requested) return;
  // Moved on before anything else is tried, so the next frame does not start the loading again.
  splash_state = splash_loading;
  if (Engine::get_system<EventSystem>().expired()) return;
  auto transitions = Engine::get_system<TransitionSystem>().lock();
  if (!transitions) return;
  transitions->transition(logo_group(), loading_group(), flow_interstitial(2.0f, 2.0f), TransitionSystem::Duration(0.0f),
                          {}, raising("on_loading_start"));
}

// Keeps the scene and the audio system as weak pointers, so it neither looks them up each frame
// nor keeps them alive. Once one of them is destroyed its pointer expires and the next call looks
// it up again.
void BehaviorSystem::feed_elevation() {
  auto environment = environment_.lock();
  if (!environment) {
    // Asked every frame while there is no such scene: a handle, not a name look-up.
    static TypedHandle<Scene> environment_scene("entity", "environment");
    environment = environment_scene.get();
    environment_ = environment;
  }
  auto audio = audio_.lock();
  if (!audio) {
    audio = Engine::get_system<AudioSystem>().lock();
    audio_ = audio;
  }
  // While either is still absent nothing is sent and the parameter keeps its last value.
  if (environment && audio) audio->set_parameter(elevation_parameter, environment->camera_offset.y);
}

}  // namespace Corvale::game
