#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/enums.hpp"

#include <string>

namespace Corvale {

// An input button with a purpose; the input system writes its state when the
// component itself is subscribed (the older path).
class ButtonComponent : public Type<Component, ButtonComponent> {
 public:
  static constexpr const char* type_key_text = "button";
  static const Schema schema;

  std::string purpose;
  Button button = Button::unknown;
  // 0 ("PRESSED") until the input system delivers the first event.
  ButtonState button_state = ButtonState::PRESSED;
};

}  // namespace Corvale
