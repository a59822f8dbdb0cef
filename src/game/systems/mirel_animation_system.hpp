#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "utility/enums.hpp"

#include <map>
#include <string>

namespace Corvale::game {

// Plays Mirel's state changes as sprite sheets: the pair (state left, state entered)
// and a direction pick a sheet archetype from "state_transitions", and "mirel" gets a
// new sheet made from it in place of hers. The direction comes from "direction_map":
// the active corner and the object she heads for ("" while she stands).
class MirelAnimationSystem : public Type<System, MirelAnimationSystem> {
 public:
  static constexpr const char* type_key_text = "mirel_animation";
  // "direction_map", "state_transitions".
  static const Schema schema;

  // The frame event of a casting sheet that ends the spell.
  static constexpr const char* spell_end_frame_event = "mirel_spellcasting_finish";

  using Directions = std::map<std::string, std::string>;  // direction -> sheet archetype

  // Subscribes "on_reset_garden" and "on_mirel_change_state", and logs an error for
  // every gap in the transitions that the game's rules rely on.
  void initialize() override;
  void update(float) override {}
  void render() override {}
  void shutdown() override {}

  // Gives "mirel" the sheet of the change; without a table entry, object, component,
  // system or archetype she keeps the sheet she has. The sheet replaced is taken out
  // of the component registry.
  void play_transition(const std::string& from, const std::string& to);

  // The direction for the corner and the object she heads for; "" when not listed.
  std::string direction(Corner corner, const std::string& heading) const;

  std::map<std::string, std::map<std::string, Directions>> state_transitions;
  std::map<Corner, std::map<std::string, std::string>> direction_map;

 private:
  // The transitions that the rules ask for, and for casting the end event of each
  // sheet a standing Mirel can get: without them she is stuck or never changes look.
  void check_transitions() const;
};

}  // namespace Corvale::game
