#pragma once

#include <string>

namespace Corvale {
class Entity;
}

namespace Corvale::game {

// Show and hide touch only the entity's own flag and announce a change to it: the
// engine's set_active would switch every ancestor too, the whole scene included.
void show_entity(Entity& entity);
void hide_entity(Entity& entity);
void hide_entity(const std::string& name);

// Shows the entity again and restarts its fade from the beginning, but only when it
// was hidden: a fade still running on a visible entity stops where it is.
void reveal_entity(const std::string& name);

}  // namespace Corvale::game
