/*
 * Checks how the arguments after the program name choose the engine's mode and the recording path:
 * a lone argument is either a known switch or the path of a recording to play back, and the
 * configuration path stays empty throughout.
 */
#include "core/engine_settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvale {
namespace {

struct CommandLineCase {
  std::vector<std::string> arguments;  // after the program name
  EngineMode mode;
  std::string recording_path;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ChoosesTheModeFromASingleArgument) {
  const CommandLineCase& c = GetParam();
  std::vector<const char*> argv{"corvale"};
  for (const auto& argument : c.arguments) argv.push_back(argument.c_str());
  // The array ends in a null pointer as main's does, and the count leaves it out: for "-edit" the
  // vector holds 3 entries and 2 is passed.
  argv.push_back(nullptr);
  const EngineSettings settings = settings_from_arguments(static_cast<int>(argv.size()) - 1, argv.data());
  EXPECT_EQ(settings.mode, c.mode);
  EXPECT_EQ(settings.recording_path, c.recording_path);
  EXPECT_TRUE(settings.config_path.empty());
}

// Two arguments fall back to play even when the first is a switch, while a single empty argument
// still means playback, with an empty path.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(CommandLineCase{{}, EngineMode::play, ""},
                      CommandLineCase{{"-record"}, EngineMode::record, ""},
                      CommandLineCase{{"-edit"}, EngineMode::edit, ""},
                      // Compared byte for byte: case and length must match.
                      CommandLineCase{{"-Record"}, EngineMode::playback, "-Record"},
                      CommandLineCase{{"-editor"}, EngineMode::playback, "-editor"},
                      CommandLineCase{{"-edit", "x"}, EngineMode::play, ""},
                      CommandLineCase{{"logs/session one.log"}, EngineMode::playback, "logs/session one.log"},
                      CommandLineCase{{""}, EngineMode::playback, ""}));

}  // namespace
}  // namespace Corvale
