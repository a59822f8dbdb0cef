/*
 * Wraps test input in the event objects the window's queues hold and appends them at the back.
 * Buttons and cursor moves go to separate queues, so order is kept within each one.
 */
#include "support/queued_input.hpp"

#include "platform/axis_event_data.hpp"
#include "platform/button_event_data.hpp"

#include <memory>

namespace Corvale::testing {

void queue_button(PlatformWindow& platform, Button button, ButtonState state) {
  platform.button_events.push_back(std::make_shared<ButtonEventData>(button, state));
}

void queue_cursor(PlatformWindow& platform, float x, float y) {
  platform.axis_events.push_back(std::make_shared<AxisEventData>(Axis::cursor, x, y));
}

}  // namespace Corvale::testing
