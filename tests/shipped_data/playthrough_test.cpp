// A whole game played by the real program on the shipped data (scripts/playthrough.sh):
// from the splash logos through a harvest, an achievement, the menus and the days'
// end back to the title and the quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Playthrough, AWholeGamePlaysFromTheSplashToTheQuit) {
  const fs::path root = (fs::path(CORVALE_FIXTURES_DIR) / ".." / "..").lexically_normal();
  const fs::path build = fs::path(CORVALE_BINARY).parent_path();
  const fs::path script = root / "scripts" / "playthrough.sh";
  ASSERT_TRUE(fs::exists(script));
  ASSERT_TRUE(fs::exists(CORVALE_BINARY));
  // The run's files stay beside the build for a look after a failure.
  const fs::path out = build / "playthrough";
  const std::string command = "bash '" + script.string() + "' '" + build.string() + "' '" + out.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << "see " << out << " (game.log, screenshots)";
}

}  // namespace
