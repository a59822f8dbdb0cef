#include "game/systems/garden_effects.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "systems/animation_system.hpp"

namespace Corvale::game::effects {

namespace {
constexpr const char* garden_scene = "level_garden";
}  // namespace

bool available() { return !Engine::existing().expired() && !Engine::get_system<AnimationSystem>().expired(); }

void spawn(Vector2D position, const std::string& archetype) {
  if (Engine::existing().expired()) return;
  // An effect lives in the garden's scene, and making one active makes its scene
  // active: one asked for while the garden is not showing (a cheat pressed over the
  // title, a step that ran out after the garden was left) would bring the garden back
  // over the screen that shows, and would never play to its end there.
  if (auto garden = lookup::scene(garden_scene); garden && !garden->is_active_in_hierarchy()) return;
  if (auto animation = Engine::get_system<AnimationSystem>().lock()) animation->spawn_effect(position, archetype);
}

}  // namespace Corvale::game::effects
