#pragma once

#include "core/event.hpp"
#include "utility/enums.hpp"

namespace Corvale {

// One key or mouse-button change, as the window queues it and the input system reads it.
class ButtonEventData : public EventData {
 public:
  ButtonEventData() = default;
  ButtonEventData(Button button_, ButtonState state_) : button(button_), state(state_) {}

  Button button = Button::unknown;
  ButtonState state = ButtonState::PRESSED;
};

}  // namespace Corvale
