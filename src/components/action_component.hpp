#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/enums.hpp"

#include <string>

namespace Corvale {

// A named action and the button that triggers it; its event is "on_" + action.
class ActionComponent : public Type<Component, ActionComponent> {
 public:
  static constexpr const char* type_key_text = "action";
  static const Schema schema;

  Button binding = Button::unknown;
  std::string action;
  // Set while a scene transition runs: cursor presses are ignored then.
  bool locked = false;
};

}  // namespace Corvale
