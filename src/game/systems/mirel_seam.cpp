#include "game/systems/mirel_seam.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/system.hpp"

#include <memory>

namespace Corvale::game::mirel {

namespace {

// The state machine, found by its type key at the moment of use.
MirelStates* state_machine(std::shared_ptr<System>& holder) {
  holder = lookup::system("mirel_conditions");
  return holder ? dynamic_cast<MirelStates*>(holder.get()) : nullptr;
}

}  // namespace

std::string state() {
  std::shared_ptr<System> holder;
  if (auto* machine = state_machine(holder)) return machine->mirel_state();
  return "idle";
}

bool request_state(const std::string& wanted) {
  std::shared_ptr<System> holder;
  if (auto* machine = state_machine(holder)) return machine->request_mirel_state(wanted);
  return true;
}

}  // namespace Corvale::game::mirel
