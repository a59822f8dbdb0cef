#pragma once

#include <functional>
#include <string>

namespace Corvale {

// Fires once, when its remaining time has fallen below zero.
struct Timer {
  float remaining = 0.0f;
  bool unscaled = false;  // counts down by the real step, ignoring the time scale
  std::function<void()> callback;
  // Who the timer belongs to ("" for the program), so that leaving a part of the game
  // drops only that part's timers (Engine::drop_timers).
  std::string owner{};
  // Called instead of the callback when the timer is dropped, to give back what the
  // step it waits for had taken.
  std::function<void()> on_drop{};
};

}  // namespace Corvale
