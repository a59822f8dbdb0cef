#pragma once

#include <cstdint>
#include <optional>

namespace Corvale {

// The game's day cycle as the renderer reads it. The day system sits above this
// layer, so the renderer finds the system named "day" and reads it through this
// base, which the day system derives from.
class DayClock {
 public:
  virtual ~DayClock() = default;
  // Phase changes since the last garden reset: 0 after a reset, one more per change.
  virtual int32_t phase_changes() const = 0;
  // Share of the whole cycle passed since the current "day" phase began, 0 to below 1.
  virtual float day_progress() const = 0;
};

// floor(phase changes x 0.25) + day progress of the system named "day"; empty while
// there is none (or it keeps no day clock), which the shaders see as day 0.
std::optional<float> current_day_value();

// Lets the renderer's "constants" block carry the day value; keeps a hook that some
// other layer installed first.
void install_day_value_hook();

}  // namespace Corvale
