/*
 * Maps the command line to settings; argv[0] is the program's name, so one argument means argc is
 * 2. Flags match exactly: "-Record" is taken as a path.
 */
#include "core/engine_settings.hpp"

#include <string_view>

namespace Corvale {

EngineSettings settings_from_arguments(int argc, const char* const* argv) {
  EngineSettings settings;
  if (argc != 2 || argv == nullptr || argv[1] == nullptr) return settings;
  const std::string_view argument = argv[1];
  if (argument == "-record") {
    settings.mode = EngineMode::record;
  } else if (argument == "-edit") {
    settings.mode = EngineMode::edit;
  } else {
    settings.mode = EngineMode::playback;
    settings.recording_path = std::string(argument);
  }
  return settings;
}

}  // namespace Corvale
