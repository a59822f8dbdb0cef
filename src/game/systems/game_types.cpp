/*
 * Puts the game layer's systems and component types into the type registry under the namespace the
 * caller gives, after connecting the garden's hooks to the cursor and the particle waves.
 */
#include "game/systems/game_types.hpp"

#include "core/reflection/register_type.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/garden_component.hpp"
#include "game/components/mirel_conditions_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/achievement_system.hpp"
#include "game/systems/behavior_system.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/debug_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/inventory_system.hpp"
#include "game/systems/mirel_action_system.hpp"
#include "game/systems/mirel_animation_system.hpp"
#include "game/systems/mirel_conditions_system.hpp"
#include "game/systems/mirel_movement_system.hpp"
#include "game/systems/plant_system.hpp"

namespace Corvale::game {

void register_game_types(const std::string& name_space) {
  // This only stores function pointers, so it needs no running engine, and a second call stores
  // the same pointers again.
  install_garden_hooks();
  // The calls run from top to bottom in the order the header sets, so a new type goes at its place
  // in that order, not simply at the end.
  register_type<PlantSystem>(name_space);
  register_type<GardenSystem>(name_space);
  register_type<DebugSystem>(name_space);
  register_type<MirelMovementSystem>(name_space);
  register_type<InventorySystem>(name_space);
  register_type<DaySystem>(name_space);
  register_type<BehaviorSystem>(name_space);
  register_type<MirelConditionsSystem>(name_space);
  register_type<MirelActionSystem>(name_space);
  register_type<MirelAnimationSystem>(name_space);
  register_type<AchievementSystem>(name_space);
  register_type<PlantComponent>(name_space);
  register_type<DirtComponent>(name_space);
  register_type<GardenComponent>(name_space);
  register_type<MirelConditionsComponent>(name_space);
}

}  // namespace Corvale::game
