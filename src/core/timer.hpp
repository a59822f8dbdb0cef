#pragma once

#include <functional>

namespace Corvale {

// Fires once, when its remaining time has fallen below zero.
struct Timer {
  float remaining = 0.0f;
  bool unscaled = false;  // counts down by the real step, ignoring the time scale
  std::function<void()> callback;
};

}  // namespace Corvale
