/*
 * Raises flow events at once or from a later callback; without an engine or event system the event
 * is dropped silently.
 */
#include "game/systems/flow_support.hpp"

#include "core/engine.hpp"
#include "core/event_system.hpp"

#include <utility>

namespace Corvale::game {

void raise_flow_event(const std::string& name, const Event& event) {
  if (Engine::existing().expired()) return;
  if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger(name, event);
}

std::function<void()> raising(std::string name) {
  // The name is moved into the callback, which may therefore outlive the caller's string.
  return [name = std::move(name)] { raise_flow_event(name); };
}

}  // namespace Corvale::game
