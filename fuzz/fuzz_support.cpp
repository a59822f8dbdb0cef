/*
 * Gives each process its own folder under the temporary directory and points HOME and the XDG
 * folders at it. Only the first call does the work, so a target can call it for every input.
 */
#include "fuzz_support.hpp"

#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace Corvale::fuzzing {

void quiet_start() {
  static bool started = false;
  if (started) return;
  started = true;
  const std::string home = (std::filesystem::temp_directory_path() / ("corvale-fuzz-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  // Has to follow the setenv calls, so that roots worked out from the old HOME are dropped before
  // logging starts.
  filesystem::reset_cached_roots();
  initialize_logging();
  spdlog::set_level(spdlog::level::off);
}

}  // namespace Corvale::fuzzing
