#include "game/systems/garden_effects.hpp"

#include "core/engine.hpp"
#include "systems/animation_system.hpp"

namespace Corvale::game::effects {

bool available() { return !Engine::existing().expired() && !Engine::get_system<AnimationSystem>().expired(); }

void spawn(Vector2D position, const std::string& archetype) {
  if (Engine::existing().expired()) return;
  if (auto animation = Engine::get_system<AnimationSystem>().lock()) animation->spawn_effect(position, archetype);
}

}  // namespace Corvale::game::effects
