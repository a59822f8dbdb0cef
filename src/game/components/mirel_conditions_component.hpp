#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"

#include <set>
#include <string>

namespace Corvale::game {

// One state of Mirel's state machine: its name and the states that may follow it.
// The conditions system holds one per state; the one attached to "mirel" is her
// current state.
class MirelConditionsComponent : public Type<Component, MirelConditionsComponent> {
 public:
  static constexpr const char* type_key_text = "mirel_conditions";
  // "possible_next_states", "state".
  static const Schema schema;

  std::string state;
  // Data can add successors to an inherited state, never take one away.
  std::set<std::string> possible_next_states;
};

}  // namespace Corvale::game
