#pragma once

#include <string>

namespace Corvale::game {

// The game layer's registration list, in the game's order: the systems plant, garden,
// (debug, mirel_movement), inventory, day, (behavior, mirel_conditions, mirel_action,
// mirel_animation, achievement), then the components plant, dirt, garden,
// (mirel_conditions); the types in brackets join where the order puts them. It also
// installs the garden's hooks into the layers below (the cursor's garden hint, the
// particle waves' payload readers). The top layer installs it in the game group of
// the engine's type-list table.
void register_game_types(const std::string& name_space);

}  // namespace Corvale::game
