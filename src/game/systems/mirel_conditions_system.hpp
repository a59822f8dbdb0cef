#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "game/systems/mirel_seam.hpp"

#include <map>
#include <memory>
#include <string>

namespace Corvale::game {

class MirelConditionsComponent;

// Mirel's state machine. Every state is a MirelConditionsComponent in
// componentsNameMap; the one attached to "mirel" is the current state, shared with
// the map. A change is granted only when the current state lists the requested one
// and the requested one has a definition, and is announced by "on_mirel_change_state",
// "on_mirel_state_transition" and, into "idle", "on_mirel_idle"; a refusal raises
// "on_mirel_frustrated". On "on_reset_garden" Mirel is put back to "idle" and asked to
// walk. The garden reads and asks for her state through MirelStates.
class MirelConditionsSystem : public Type<System, MirelConditionsSystem>, public MirelStates {
 public:
  static constexpr const char* type_key_text = "mirel_conditions";
  // "componentsNameMap".
  static const Schema schema;

  static constexpr const char* mirel_name = "mirel";
  static constexpr const char* change_event = "on_mirel_change_state";
  static constexpr const char* transition_event = "on_mirel_state_transition";
  static constexpr const char* idle_event = "on_mirel_idle";
  static constexpr const char* frustrated_event = "on_mirel_frustrated";

  // Subscribes the reset, and warns about every listed successor without a definition
  // (a request for it would be refused).
  void initialize() override;
  void update(float) override {}
  void render() override {}
  void shutdown() override {}

  // True when granted; a refusal changes nothing but raises "on_mirel_frustrated".
  // Without an engine, "mirel", her conditions component, the current state's
  // definition or the event system: false, silently.
  bool setMirelState(std::string state);
  // The state of the conditions component attached to "mirel"; "" when any is missing.
  std::string getMirelState() const;

  // The definition of a state, or empty; never adds an entry.
  std::shared_ptr<MirelConditionsComponent> definition(const std::string& state) const;

  std::string mirel_state() const override { return getMirelState(); }
  bool request_mirel_state(const std::string& state) override { return setMirelState(state); }

  // Never holds empty entries: a value that builds no conditions component is not stored.
  std::map<std::string, std::shared_ptr<MirelConditionsComponent>> componentsNameMap;

 private:
  void reset();
  // Warns, with the file, of the changes the game needs that the states lack.
  void check_needed_changes() const;
};

}  // namespace Corvale::game
