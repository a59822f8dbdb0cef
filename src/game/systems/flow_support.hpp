#pragma once

#include "core/event.hpp"

#include <functional>
#include <string>

namespace Corvale::game {

// Queues the event when the event system exists; the flow's own events carry nothing
// unless a caller passes the event that caused them.
void raise_flow_event(const std::string& name, const Event& event = Event());

// A transition callback that raises one event.
std::function<void()> raising(std::string name);

}  // namespace Corvale::game
