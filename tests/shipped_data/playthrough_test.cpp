// The real program on the shipped data (scripts/playthrough.sh): a whole game from the
// splash logos through a harvest, an achievement, the menus and the days' end back to
// the title and the quit; and short runs on screens of other shapes, each checking
// from screenshots that what a player needs is drawn where the data puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The script's exit code; the run's files stay beside the build for a look after a failure.
int play(const std::string& out_name, const std::string& options) {
  const fs::path root = (fs::path(CORVALE_FIXTURES_DIR) / ".." / "..").lexically_normal();
  const fs::path build = fs::path(CORVALE_BINARY).parent_path();
  const fs::path script = root / "scripts" / "playthrough.sh";
  EXPECT_TRUE(fs::exists(script));
  EXPECT_TRUE(fs::exists(CORVALE_BINARY));
  const fs::path out = build / out_name;
  const std::string command =
      "bash '" + script.string() + "' '" + build.string() + "' '" + out.string() + "'" + options;
  return std::system(command.c_str());
}

TEST(Playthrough, AWholeGamePlaysFromTheSplashToTheQuit) {
  EXPECT_EQ(play("playthrough", ""), 0) << "see the build's playthrough folder (game.log, screenshots)";
}

// 4:3 is the narrowest shape a player meets (5:4 differs by little): the garden's
// controls must all be there.
TEST(PlaythroughShapes, AFourByThreeScreenShowsTheGardensControls_4x3) {
  EXPECT_EQ(play("playthrough_4x3", " --screen 1024x768"), 0) << "see the build's playthrough_4x3 folder";
}

// 21:9 is the widest: the backdrops must reach its sides.
TEST(PlaythroughShapes, ATwentyOneByNineScreenShowsTheGardensControls_21x9) {
  EXPECT_EQ(play("playthrough_21x9", " --screen 2560x1080"), 0) << "see the build's playthrough_21x9 folder";
}

}  // namespace
