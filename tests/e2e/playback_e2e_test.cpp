#include "support/temp_home.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Corvale {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The real program in a folder of its own. It reads its configuration against the
// working folder, but finds its data folder beside the executable it runs from
// (/proc/self/exe, with links resolved), so a link to the built program would still
// see the build's data. The program is therefore copied into the temporary folder,
// beside a copy of the fixture data, and started from there.
class PlaybackEndToEndTest : public ::testing::Test {
 protected:
  PlaybackEndToEndTest() : work_(home_.path() / "work") {
    fs::create_directories(work_);
    fs::copy_file(CORVALE_BINARY, work_ / "corvale");
    fs::permissions(work_ / "corvale", fs::perms::owner_all);
    fs::copy(fs::path(CORVALE_FIXTURES_DIR) / "e2e" / "data", work_ / "data", fs::copy_options::recursive);
    fs::create_directories(home_.save_folder());
    std::ofstream(home_.save_folder() / "persistent.json") << stored_settings_;
  }

  void write_session(const std::vector<std::string>& lines) {
    std::ofstream out(work_ / "session.log");
    for (const auto& line : lines) out << line << "\n";
  }

  // Runs the program from the work folder with one argument; the exit code.
  int run(const std::string& argument) {
    const std::string command = "cd '" + work_.string() + "' && ./corvale '" + argument + "' > console.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The lines of the run's dated log file in the save folder.
  std::vector<std::string> log_lines() {
    std::vector<std::string> lines;
    const fs::path folder = home_.save_folder() / "logs";
    if (!fs::is_directory(folder)) return lines;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("Corvale Log [", 0) != 0) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
  }

  bool logged(const std::string& text) {
    for (const auto& line : log_lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::string console() { return read(work_ / "console.txt"); }

  testing::TempHome home_;
  fs::path work_;
  const std::string stored_state_ = R"("window_state":"\"windowed\"")";
  const std::string stored_settings_ = "{" + stored_state_ + "}";
};

TEST_F(PlaybackEndToEndTest, PlaysALogToItsEndAndLeavesTheSettingsAlone) {
  write_session({"F0 0.016", "B4 0", "F1 0.016", "F2 0.02", "F3 0.016"});

  ASSERT_EQ(run("session.log"), 0) << console();

  EXPECT_TRUE(logged("<global nc> Setting playback mode to use session.log"));
  EXPECT_TRUE(logged("<Corvale nc>   loaded scene meadow at layer 1"));
  EXPECT_TRUE(logged("<Corvale nc>     loaded entity flower into meadow"));
  EXPECT_TRUE(logged("<event> !- Event triggered: on_engine_start"));
  EXPECT_FALSE(logged("Out of sync"));
  EXPECT_FALSE(logged("[   error]"));
  // The window reads its placement from the store: the run backs the file up and
  // writes it back with the stored state kept.
  EXPECT_EQ(read(home_.save_folder() / "persistent.json.backup"), stored_settings_);
  EXPECT_THAT(read(home_.save_folder() / "persistent.json"), ::testing::HasSubstr(stored_state_));
}

struct FailedRunCase {
  const char* title;
  std::vector<std::string> session;  // empty: no file at all
  const char* logged;
};

class FailedPlaybackTest : public PlaybackEndToEndTest, public ::testing::WithParamInterface<FailedRunCase> {};

TEST_P(FailedPlaybackTest, ExitsWithOneAndSaysWhy) {
  const FailedRunCase& c = GetParam();
  if (!c.session.empty()) write_session(c.session);

  EXPECT_EQ(run("session.log"), 1) << c.title << "\n" << console();

  EXPECT_TRUE(logged(c.logged)) << c.title;
  EXPECT_THAT(read(home_.save_folder() / "persistent.json"), ::testing::HasSubstr(stored_state_));
}

INSTANTIATE_TEST_SUITE_P(
    Logs, FailedPlaybackTest,
    ::testing::Values(
        FailedRunCase{"missing", {}, "[   error] <Corvale nc> Unable to play back session.log: there is no such file"},
        FailedRunCase{"no frames", {"B1 0", "A1 0 0"}, "Unable to play back session.log: it holds no frame records"},
        FailedRunCase{"malformed",
                      {"F0 0.016", "F1 0.016", "F2 x"},
                      "[critical] <Corvale nc> Unable to read past frame 2 in the recording, failed on line F2 x"}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace Corvale
