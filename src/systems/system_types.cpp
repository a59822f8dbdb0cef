/*
 * Hands the engine's eleven built-in systems to the type registry, one call per class, all under
 * the single namespace string the caller passes in.
 */
#include "systems/system_types.hpp"

#include "core/reflection/register_type.hpp"
#include "systems/animation_system.hpp"
#include "systems/audio_system.hpp"
#include "systems/cursor_system.hpp"
#include "systems/framerate.hpp"
#include "systems/input/input_system.hpp"
#include "systems/movement_system.hpp"
#include "systems/particle_system.hpp"
#include "systems/render_system.hpp"
#include "systems/text_system.hpp"
#include "systems/transition_system.hpp"
#include "systems/ui_system.hpp"

namespace Corvale {

void register_system_types(const std::string& name_space) {
  register_type<InputSystem>(name_space);
  register_type<CursorSystem>(name_space);
  register_type<AudioSystem>(name_space);
  register_type<Framerate>(name_space);
  // The day clock this system looks up by the key "day" is not among the types registered here;
  // while that lookup yields no DayClock, its day value hook returns empty.
  register_type<RenderSystem>(name_space);
  register_type<UISystem>(name_space);
  register_type<AnimationSystem>(name_space);
  register_type<MovementSystem>(name_space);
  register_type<TransitionSystem>(name_space);
  register_type<TextSystem>(name_space);
  register_type<ParticleSystem>(name_space);
}

}  // namespace Corvale
