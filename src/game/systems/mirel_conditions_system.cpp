/*
 * Decides which state Mirel may enter next and tells the rest of the game when she does.
 * setMirelState checks the request against the current state's successors, attaches the new
 * state's component and then raises the events that the animation follows. The attached component
 * is the map's own object, so writing to it would alter the definition for good. The map must be
 * filled before initialize, which only warns about gaps. A garden reset is the one path that sets
 * a state without asking the rules.
 */
#include "game/systems/mirel_conditions_system.hpp"

#include "core/data_loading.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/reflection/binding.hpp"
#include "game/components/mirel_conditions_component.hpp"
#include "game/systems/mirel_state_event.hpp"
#include "utility/data_warning.hpp"
#include "utility/log.hpp"

#include <utility>

namespace Corvale::game {

const Schema MirelConditionsSystem::schema{3, {
    bind<&MirelConditionsSystem::componentsNameMap>("componentsNameMap"),
}};

namespace {

void attach(GameObject& mirel, const std::shared_ptr<MirelConditionsComponent>& state) {
  // Replaces the component she had; the pointer is shared with the map, not copied.
  mirel.components[MirelConditionsComponent::type_key] = state;
}

}  // namespace

void MirelConditionsSystem::initialize() {
  if (Engine::existing().expired()) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  handles.push_back(events->subscribe("on_reset_garden", [](const Event&) {
    if (Engine::existing().expired()) return;
    if (auto self = Engine::get_system<MirelConditionsSystem>().lock()) self->reset();
  }));
  for (const auto& [name, state] : componentsNameMap) {
    if (!state) continue;
    for (const auto& next : state->possible_next_states) {
      // The entry stays listed after the warning; setMirelState refuses it when it is asked for.
      if (!definition(next)) {
        log_warn(log_category(), "State \"{}\" lists \"{}\", which has no definition: requests for it are refused",
                 name, next);
      }
    }
  }
  check_needed_changes();
}

void MirelConditionsSystem::check_needed_changes() const {
  // The changes the game asks for; without one of them she stays in a state until the
  // next garden reset, which puts her back to "idle".
  static const std::pair<const char*, const char*> needed[] = {
      {"idle", "walking"}, {"walking", "idle"}, {"idle", "spellcasting"}, {"spellcasting", "idle"}};
  std::string missing;
  for (const auto& [from, to] : needed) {
    auto state = definition(from);
    // A change needs all three: a definition of the state left, the new state in its list, and a
    // definition of the new state. If only "spellcasting" lacks one, both "idle" to "spellcasting"
    // and "spellcasting" to "idle" are reported.
    if (state && state->possible_next_states.count(to) && definition(to)) continue;
    if (!missing.empty()) missing += ", ";
    missing += fmt::format("\"{}\" to \"{}\"", from, to);
  }
  if (missing.empty()) return;
  // One warning names all the gaps together.
  warn_data(loading::source_of(category(), name), name, "componentsNameMap",
            "the states lack changes the game asks for: " + missing,
            "Mirel stays in such a state until the next garden reset");
}

std::shared_ptr<MirelConditionsComponent> MirelConditionsSystem::definition(const std::string& state) const {
  auto found = componentsNameMap.find(state);
  return found == componentsNameMap.end() ? nullptr : found->second;
}

bool MirelConditionsSystem::setMirelState(std::string state) {
  if (Engine::existing().expired()) return false;
  auto mirel = lookup::game_object(mirel_name);
  if (!mirel) return false;
  auto current = mirel->get_component<MirelConditionsComponent>();
  if (!current) return false;
  // The permitted successors come from the map, looked up by the current state's name, not from
  // the attached component.
  auto from = definition(current->state);
  if (!from) return false;
  auto events = Engine::get_system<EventSystem>().lock();
  // Checked before anything is attached, so no change happens without being announced.
  if (!events) return false;

  // A listed state without a definition would keep her where she is while callers
  // believe the change happened (and, for a spell, cast again on every press).
  auto next = from->possible_next_states.count(state) ? definition(state) : nullptr;
  if (!next) {
    events->trigger(frustrated_event, Event());
    return false;
  }
  log_trace(log_category(), "Mirel state set to {}", state);
  // Attached before the events go out, so a listener that asks for her state gets the new one.
  attach(*mirel, next);
  // The events below share this one payload with the states left and entered.
  auto payload = std::make_shared<MirelStateEvent>(from->state, state);
  events->trigger(change_event, Event(nullptr, payload));
  events->trigger(transition_event, Event(nullptr, payload));
  if (state == "idle") events->trigger(idle_event, Event(nullptr, payload));
  return true;
}

std::string MirelConditionsSystem::getMirelState() const {
  if (Engine::existing().expired()) return {};
  auto mirel = lookup::game_object(mirel_name);
  auto current = mirel ? mirel->get_component<MirelConditionsComponent>() : nullptr;
  // With no component the result is "", which is not "idle", so begin_spell refuses to cast.
  return current ? current->state : std::string();
}

void MirelConditionsSystem::reset() {
  auto mirel = lookup::game_object(mirel_name);
  if (mirel && mirel->get_component<MirelConditionsComponent>()) {
    if (auto idle = definition("idle")) {
      // Skips the rules, since the state she is in, such as "spellcasting", need not list
      // "walking". No event is raised for this step.
      attach(*mirel, idle);
    } else {
      log_warn(log_category(), "No \"idle\" state is defined: Mirel's state is left as it is on reset");
    }
  }
  // After a reset during a spell the listeners hear of "idle" to "walking", not of "spellcasting".
  // If "idle" does not list "walking", the request is refused and she stays idle.
  setMirelState("walking");
}

}  // namespace Corvale::game
