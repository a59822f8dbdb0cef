#pragma once

#include <cstdint>
#include <string>

namespace Corvale {

enum class EngineMode : int32_t {
  play = 0,
  record = 1,    // plays, and writes every frame and input to the input log
  playback = 2,  // frames and input come from an input log instead of the player
  edit = 3,      // the editor holds the game from the first frame on
};

// What the entry point hands the engine; copied by the first start and never changed.
struct EngineSettings {
  std::string config_path;  // empty: the engine reads "data/engine/core/engine.jsonc"
  EngineMode mode = EngineMode::play;
  std::string recording_path;  // playback only: the input log, exactly as given
};

// Only a single argument counts: "-record", "-edit", or else the path of an input log
// to play back. No argument, or several, plays.
EngineSettings settings_from_arguments(int argc, const char* const* argv);

}  // namespace Corvale
