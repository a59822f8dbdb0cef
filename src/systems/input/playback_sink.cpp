#include "systems/input/playback_sink.hpp"

#include "platform/axis_event_data.hpp"
#include "platform/button_event_data.hpp"
#include "platform/window.hpp"
#include "systems/input/played_input.hpp"

#include <memory>

namespace Corvale {

namespace {
PlatformWindow* platform_window() {
  auto window = Window::existing().lock();
  return window ? window->platform.get() : nullptr;
}
}  // namespace

// The log reader has checked the numbers against the enumerations' ranges.
void play_back_button(int button, int state) {
  const auto played = static_cast<Button>(button);
  const auto played_state = static_cast<ButtonState>(state);
  played_input().button(played, played_state);
  // A press Dear ImGui takes is its alone, as when it is made by hand.
  if (PlayedInput::taken_by_imgui(played, played_state)) return;
  if (auto* platform = platform_window()) {
    platform->button_events.push_back(std::make_shared<ButtonEventData>(played, played_state));
  }
}

void play_back_axis(int axis, float x, float y) {
  if (static_cast<Axis>(axis) == Axis::cursor) played_input().cursor = Vector2D{x, y};
  if (auto* platform = platform_window()) {
    platform->axis_events.push_back(std::make_shared<AxisEventData>(static_cast<Axis>(axis), x, y));
  }
}

void play_back_placement(int left, int top, int width, int height) {
  if (auto* platform = platform_window()) platform->place(WindowRect{left, top, width, height});
}

}  // namespace Corvale
