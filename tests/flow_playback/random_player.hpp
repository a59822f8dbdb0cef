#pragma once

#include "flow_playback/shipped_game.hpp"

#include <cstdint>
#include <map>
#include <random>

namespace Corvale::testing {

// A player who presses what the README lists at random moments: Esc, Enter, space,
// the arrows, W, H, 1 to 4 and the mouse (a live button, a point of the window, the
// right button, a drag), most densely while a transition runs and in the frames
// around its start and end. Now and then it switches the debug mode on and holds Tab,
// so that the days run out. The same seed plays the same game.
class RandomPlayer {
 public:
  explicit RandomPlayer(uint32_t seed) : random_(seed) {}

  // Decides this frame's input, then plays the frame; false once the playback ended.
  bool step(ShippedGame& game);

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  float between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }

  double input_chance(ShippedGame& game);
  void act(ShippedGame& game);
  void hold(ShippedGame& game, Button button, int frames);
  void click_a_button(ShippedGame& game);
  void release_due(ShippedGame& game);
  void play_debug_keys(ShippedGame& game);

  std::mt19937 random_;
  std::map<Button, int> held_;  // button, frames until it is released
  std::size_t events_seen_ = 0;
  int near_transition_edge_ = 0;  // frames left of the dense input around an edge
  int debug_step_ = 0;            // 1: F9 pressed, waiting to press F10
};

}  // namespace Corvale::testing
