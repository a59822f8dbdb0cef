#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "game/systems/flow_groups.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Corvale {
class AudioSystem;
class EventSystem;
class Scene;
class TransitionSystem;
struct Event;
}  // namespace Corvale

namespace Corvale::game {

// The screen flow: splash logos, texture loading, title, intro letter, the garden with
// its pause, audio, controls and quit menus, the credits and the ending. It owns no
// scene and draws nothing; it answers events with scene transitions, scene switches,
// engine timers and the engine's time scale.
//
// Its handlers and timers find the flow again by its type key instead of holding it,
// so a flow replaced by a reload is never reached through a stale callback; the
// instance must therefore be named "behavior".
class BehaviorSystem : public Type<System, BehaviorSystem> {
 public:
  static constexpr const char* type_key_text = "behavior";
  // Nothing reflected: the data names only the type.
  static const Schema schema;

  static constexpr int32_t splash_showing = 0;
  static constexpr int32_t splash_skip_requested = 1;
  static constexpr int32_t splash_loading = 2;

  static constexpr const char* credits_pause_flag = "credits_pause";
  static constexpr const char* elevation_parameter = "transition_elevation";

  void initialize() override;
  // Feeds the environment's camera height to the audio system and starts the loading
  // once a skip was requested.
  void update(float step) override;
  void render() override {}
  void shutdown() override {}

  // 0 logos showing, 1 skip requested, 2 loading started; only ever moves forward.
  int32_t splash_state = splash_showing;
  // Markers of the flow; only "credits_pause" is ever stored.
  std::set<std::string> flags;
  // A game runs: from its "on_game_start" until "on_game_stop". Only a running game
  // is paused and resumed, also when its pause and its end come in one frame.
  bool game_running = false;

 private:
  using Handler = std::function<void(const Event&)>;
  void on(EventSystem& events, const std::string& name, Handler handler);
  void listen_for_skip_keys();
  // The pause, options, controls and quit menus, the full-screen switch and the time
  // handlers, in that order.
  void subscribe_menus(EventSystem& events);
  void feed_elevation();

  // Splash and loading.
  static void start_splash();
  static void show_second_logo();
  static void show_third_logo();
  static void skip_splash();
  static void begin_loading();
  static void finish_loading(const Composition& loading, const Composition& title);

  // Title, letter and the way into the garden.
  static void open_letter(const Composition& title, const Composition& letter);
  static void enter_garden(const Composition& letter, const Composition& garden);
  static void reveal_tutorial_buttons();

  // Menus and time.
  static void confirm_quit_no();
  static void confirm_quit_yes(const Composition& title_with_quit, const Composition& pause_with_quit,
                               const Composition& title);
  static void toggle_full_screen();

  // Credits and ending.
  static void open_credits(const Composition& from, const Composition& credits, bool from_pause);
  static void set_up_credits_roll();
  static void skip_credits(const Composition& credits, const Composition& title, const Composition& pause);
  static void end_game(const Composition& garden_with_ui, const Composition& ending);
  // Switches off the menus that open over the garden (pause, audio, controls, quit).
  static void close_garden_menus(TransitionSystem& transitions);
  static void return_from_ending(const Composition& ending, const Composition& title);

  FlowGroups groups_;
  // Loading has begun: "on_loading_finish" means something only from then on.
  bool loading_started_ = false;
  // The way to the title was taken: later loading ends (a texture queued mid-game)
  // must not pull the player back there.
  bool title_requested_ = false;
  std::weak_ptr<Scene> environment_;
  std::weak_ptr<AudioSystem> audio_;
};

}  // namespace Corvale::game
