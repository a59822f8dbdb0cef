#pragma once

#include <string>

// The day system's one call site of the audio system's game parameters.
namespace Corvale::game::day_audio {

// AudioSystem::set_parameter(name, fraction) of the system "audio"; nothing without it.
void set(const std::string& name, float fraction);

}  // namespace Corvale::game::day_audio
