/*
 * Plays random input one frame at a time, with the chance of an action raised while a transition
 * runs and just after a screen change. Each step reads the newly delivered events, releases what
 * is due, tries the debug keys, perhaps acts, and then plays the frame. Buttons being held are
 * shared through one table, which keeps a button from being pressed twice without a release. Since
 * all choices draw from one generator, adding or reordering a draw changes the game that a seed
 * plays.
 */
#include "flow_playback/random_player.hpp"

#include "components/action_component.hpp"
#include "components/collider_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/engine_flags.hpp"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace Corvale::testing {

namespace {

// F9, F10 and Tab are left to play_debug_keys, and the mouse buttons to the other branches of act.
constexpr std::array<Button, 13> player_keys{Button::esc,         Button::enter,      Button::spacebar,
                                             Button::up_arrow,    Button::down_arrow, Button::left_arrow,
                                             Button::right_arrow, Button::W,          Button::H,
                                             Button::num_1,       Button::num_2,      Button::num_3,
                                             Button::num_4};

// The starts and ends of the screen changes: the transitions' and the menus' own.
const std::set<std::string>& screen_edges() {
  static const std::set<std::string> names = {
      "on_exit_transition",   "on_arrive_transition",  "on_game_pause",         "on_game_resume",
      "on_audio_menu_open",   "on_audio_menu_close",   "on_controls_menu_open", "on_controls_menu_close",
      "on_confirm_quit_menu_open", "on_menu_title_open", "on_game_start",       "on_game_stop"};
  return names;
}

// Chances per step: 0.04 means an action about every 25 steps, 0.35 about every third.
constexpr double quiet_chance = 0.04;
constexpr double transition_chance = 0.35;
constexpr double edge_chance = 0.7;
// An edge sets the counter to 3 and each step lowers it after its draw, so that step and the next
// two use edge_chance.
constexpr int edge_frames = 3;


}  // namespace

bool RandomPlayer::step(ShippedGame& game) {
  const auto& events = game.events();
  for (; events_seen_ < events.size(); ++events_seen_) {
    if (screen_edges().count(events[events_seen_])) near_transition_edge_ = edge_frames;
  }
  // Releases come first, so a button due now can be pressed again in this same step.
  release_due(game);
  play_debug_keys(game);
  if (chance(input_chance(game))) act(game);
  if (near_transition_edge_ > 0) --near_transition_edge_;
  return game.frame();
}

double RandomPlayer::input_chance(ShippedGame& game) {
  if (near_transition_edge_ > 0) return edge_chance;
  return game.transition_running() ? transition_chance : quiet_chance;
}

void RandomPlayer::release_due(ShippedGame& game) {
  for (auto it = held_.begin(); it != held_.end();) {
    // A button held for 3 counts down 2, 1, 0 over the next three steps and is let go at the start
    // of the third, before its frame.
    if (--it->second > 0) {
      ++it;
      continue;
    }
    game.release(it->first);
    it = held_.erase(it);
  }
}

void RandomPlayer::hold(ShippedGame& game, Button button, int frames) {
  // A button already down keeps its first count; it is neither pressed again nor held longer.
  if (held_.count(button)) return;
  game.press(button);
  held_[button] = frames;
}

void RandomPlayer::act(ShippedGame& game) {
  const int pick = between(0, 99);
  // Out of 100 draws: 45 keys, 35 button clicks, 10 clicks at a point, 5 right clicks and 5 drags.
  if (pick < 45) {
    hold(game, player_keys[static_cast<std::size_t>(between(0, static_cast<int>(player_keys.size()) - 1))], between(1, 5));
  } else if (pick < 80) {
    click_a_button(game);
  } else if (pick < 90) {
    // The cursor moves even if the left button is already down, which turns this into a drag.
    game.move(Vector2D(between(-0.88f, 0.88f), between(-0.5f, 0.5f)));
    hold(game, Button::mouse_left, between(1, 4));
  } else if (pick < 95) {
    hold(game, Button::mouse_right, between(1, 4));
  } else if (!held_.count(Button::mouse_left)) {
    // A drag: pressed here, let go a little further on.
    game.move(Vector2D(between(-0.5f, 0.5f), between(-0.4f, 0.4f)));
    hold(game, Button::mouse_left, 6);
    // Separates the press from the second move, so that the game sees the press at the first
    // point.
    game.frame();
    game.move(Vector2D(between(-0.5f, 0.5f), between(-0.4f, 0.4f)));
  }
}

// Any button that is switched on, live or locked by a transition, at a random point
// of its collider.
void RandomPlayer::click_a_button(ShippedGame& game) {
  std::vector<std::shared_ptr<GameObject>> buttons;
  game.engine().for_each_game_object([&](std::shared_ptr<GameObject> object) {
    if (object->get_component<ActionComponent>() && object->is_active_in_hierarchy() && game.place_of(*object)) {
      buttons.push_back(object);
    }
  });
  if (buttons.empty() || held_.count(Button::mouse_left)) return;
  const auto& button = buttons[static_cast<std::size_t>(between(0, static_cast<int>(buttons.size()) - 1))];
  Vector2D at = *game.place_of(*button);
  if (auto collider = button->get_component<ColliderComponent>()) {
    at.x += between(-0.6f, 0.6f) * collider->radius.x;
    // A circle uses radius.x both ways: with radius (0.2, 0.1) y varies by up to 0.12, for other
    // shapes by up to 0.06.
    at.y += between(-0.6f, 0.6f) * (collider->shape == ColliderShape::circle ? collider->radius.x : collider->radius.y);
  }
  game.move(at);
  // The cursor rests on the button for a frame before the press.
  game.frame();
  hold(game, Button::mouse_left, between(1, 4));
}

// The debug mode (F9, then F10) in the garden, and Tab held there to run the days out.
void RandomPlayer::play_debug_keys(ShippedGame& game) {
  const bool in_garden = game.scene_on("level_garden_ui");
  // F10 follows F9 after about three steps on average, even if the garden has been left by then.
  if (debug_step_ == 1) {
    if (chance(0.3)) {
      hold(game, Button::f10, 2);
      debug_step_ = 0;
    }
    return;
  }
  if (in_garden && !debug_mode_on() && chance(0.004)) {
    hold(game, Button::f9, 2);
    debug_step_ = 1;
    return;
  }
  if (in_garden && debug_mode_on() && chance(0.02)) hold(game, Button::tab, between(60, 400));
}

}  // namespace Corvale::testing
