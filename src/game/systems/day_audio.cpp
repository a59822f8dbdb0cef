/*
 * Forwards one named value to the audio system and silently drops it when the engine or that
 * system is gone.
 */
#include "game/systems/day_audio.hpp"

#include "core/engine.hpp"
#include "systems/audio_system.hpp"

namespace Corvale::game::day_audio {

void set(const std::string& name, float fraction) {
  if (Engine::existing().expired()) return;
  if (auto audio = Engine::get_system<AudioSystem>().lock()) audio->set_parameter(name, fraction);
}

}  // namespace Corvale::game::day_audio
