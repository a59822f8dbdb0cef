#include "systems/input/window_events.hpp"

#include "core/engine.hpp"
#include "core/input_log.hpp"
#include "platform/window.hpp"
#include "utility/log.hpp"

#include <utility>
#include <vector>

namespace Corvale {

void process_events(Window& window, const InputCallback& on_button, const InputCallback& on_axis) {
  auto engine = Engine::existing().lock();
  if (!engine || !window.platform) return;
  PlatformWindow& platform = *window.platform;
  const bool recording = engine->mode == EngineMode::record;

  // Taken off first: a callback may queue more input (a played-back line, a test), which
  // then waits for the next update instead of being lost by the clearing.
  const auto buttons = std::exchange(platform.button_events, {});
  for (const auto& event : buttons) {
    if (!event) continue;
    const int button = static_cast<int>(event->button);
    const int state = static_cast<int>(event->state);
    if (recording) {
      log_trace(log_category(), "B{} {}", button, state);
      input_log::write(input_log::button_record(button, state));
    }
    if (on_button) on_button(Event(nullptr, event));
  }

  const auto axes = std::exchange(platform.axis_events, {});
  for (const auto& event : axes) {
    if (!event) continue;
    if (recording) input_log::write(input_log::axis_record(static_cast<int>(event->axis), event->x, event->y));
    if (on_axis) on_axis(Event(nullptr, event));
  }
}

}  // namespace Corvale
