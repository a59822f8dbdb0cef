#pragma once

#include "utility/vector2d.hpp"

#include <string>

// The garden's one call site of the animation system's named effects (the clouds of
// the rain and the "poof" of sowing and harvesting).
namespace Corvale::game::effects {

// Whether the animation system (type key "animation") exists.
bool available();
// AnimationSystem::spawn_effect(position, archetype) when the animation system exists
// and the garden's scene is showing (or there is no such scene).
void spawn(Vector2D position, const std::string& archetype);

}  // namespace Corvale::game::effects
