#pragma once

#include "core/event.hpp"

#include <string>
#include <utility>

namespace Corvale::game {

// The payload of Mirel's state-change events: the state left and the state entered.
class MirelStateEvent : public EventData {
 public:
  MirelStateEvent() = default;
  MirelStateEvent(std::string left, std::string entered) : from(std::move(left)), to(std::move(entered)) {}

  std::string from;
  std::string to;
};

}  // namespace Corvale::game
