#pragma once

#include <string>

// The garden's one seam to Mirel's state machine (game::MirelConditionsSystem, type
// key "mirel_conditions", built by the character issue). Every place of the garden
// that reads or asks for the character's state goes through state() and
// request_state() below; nothing else of the garden knows the state machine.
//
// They find the system named "mirel_conditions" and read it through MirelStates, the
// way the renderer reads the day system through DayClock. Without such a system they
// answer as an idle character that is granted every request, so sowing, harvesting
// and the big pumpkin work before the character exists. The character issue either
// derives MirelConditionsSystem from MirelStates (forwarding to getMirelState and
// setMirelState) or replaces the two bodies in mirel_seam.cpp with direct calls.
namespace Corvale::game {

class MirelStates {
 public:
  virtual ~MirelStates() = default;
  // getMirelState: the current state ("idle", "walking", "spellcasting", ...).
  virtual std::string mirel_state() const = 0;
  // setMirelState: asks for a change; false when the state machine refuses it.
  virtual bool request_mirel_state(const std::string& state) = 0;
};

namespace mirel {

// Mirel's state; "idle" while there is no state machine.
std::string state();
// Asks for a state change; granted while there is no state machine.
bool request_state(const std::string& state);

}  // namespace mirel
}  // namespace Corvale::game
