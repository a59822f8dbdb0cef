#pragma once

#include "flow_playback/shipped_game.hpp"

#include <set>
#include <string>
#include <vector>

namespace Corvale::testing {

// What must hold of the screen flow after every frame, whatever was pressed, read
// from the running game (its scenes, buttons, clocks and delivered events):
// - at most one menu is switched on and live (buttons are live outside transitions);
// - a live button shows a picture inside the window;
// - the garden shows only as one of its screens (its interface, a menu over it, the
//   ending, or while a game enters it);
// - outside transitions, the time scale is 0 with scaled timers held exactly while a
//   menu over the garden is open (Tab in the debug mode included);
// - after "on_game_stop", until the next game starts, the garden's interface, its day
//   cycle and the seed picked from the inventory are off;
// - a game that enters the garden raises "on_game_start" once, one second of game
//   time after it arrived, and from then on is playable to its end: outside
//   transitions and menus its interface is on and its days run;
// - the title's start button is live whenever the title's menu is.
class FlowInvariants {
 public:
  // The broken rules after this frame, each as a sentence; empty when all hold.
  std::vector<std::string> check(ShippedGame& game);

 private:
  void read_new_events(ShippedGame& game);
  void find_menus(ShippedGame& game);

  std::set<std::string> menus_;  // scenes with buttons that make one screen each
  std::size_t events_read_ = 0;
  bool game_running_ = false;   // from "on_game_start" to "on_game_stop"
  bool game_stopped_ = false;   // from "on_game_stop" to the next "on_game_start"
  bool entering_ = false;       // from "on_reset_garden" to "on_game_start"
  bool arrived_ = false;        // the garden arrived in the game being entered
  int starts_ = 0;              // "on_game_start" of the game being entered
  float since_arrival_ = 0.0f;  // game time on scaled timers since the garden arrived
};

}  // namespace Corvale::testing
