#include "game/systems/mirel_seam.hpp"

#include "core/ecs/system.hpp"
#include "core/ecs/system_handle.hpp"

#include <memory>

namespace Corvale::game::mirel {

namespace {

// The state machine, the system filed under its type key now (asked every frame, so
// through a handle rather than by name).
MirelStates* state_machine(std::shared_ptr<System>& holder) {
  static SystemHandle handle("mirel_conditions");
  holder = handle.get();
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
