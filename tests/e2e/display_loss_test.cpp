// The display connection lost while recording: the program ends, and what it had
// recorded and the settings are on disk, not lost in buffers.
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Corvale {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string read(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Ends a child: at once when it already ended, else after the limit with SIGKILL.
int wait_for(pid_t child, std::chrono::seconds limit) {
  const auto start = Clock::now();
  while (true) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -2;
    }
    if (Clock::now() - start > limit) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class DisplayLoss : public ::testing::Test {
 protected:
  DisplayLoss() : work_(home_.path() / "work") {
    fs::create_directories(work_);
    fs::copy_file(CORVALE_BINARY, work_ / "corvale");
    fs::permissions(work_ / "corvale", fs::perms::owner_all);
    fs::copy(fs::path(CORVALE_FIXTURES_DIR) / "e2e" / "data", work_ / "data", fs::copy_options::recursive);
  }
  ~DisplayLoss() override { end_server(); }

  // A server ended with SIGKILL leaves its lock file and socket behind; left there,
  // every run would use up one more display number until none is free.
  void end_server() {
    if (server_ <= 0) return;
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
    std::error_code ignored;
    fs::remove("/tmp/.X" + display_number_ + "-lock", ignored);
    fs::remove("/tmp/.X11-unix/X" + display_number_, ignored);
  }

  // A lock whose server is gone (an earlier run ended by force) does not hold its number.
  static bool display_taken(int number) {
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    if (!fs::exists(lock)) return fs::exists("/tmp/.X11-unix/X" + std::to_string(number));
    std::ifstream stream(lock);
    long pid = 0;
    if (!(stream >> pid) || pid <= 0) return true;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  }

  // A display of our own, so that it can be ended under the program.
  bool start_server() {
    for (int number = 120; number < 160; ++number) {
      if (display_taken(number)) continue;
      std::error_code ignored;
      fs::remove("/tmp/.X" + std::to_string(number) + "-lock", ignored);
      fs::remove("/tmp/.X11-unix/X" + std::to_string(number), ignored);
      display_number_ = std::to_string(number);
      display_ = ":" + display_number_;
      server_ = fork();
      if (server_ == 0) {
        const std::string log = (home_.path() / "xvfb.txt").string();
        if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(127);
        execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 100; ++i) {
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return false;
    }
    return false;
  }

  pid_t start_program(const std::string& argument) {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(work_.c_str()) != 0) _exit(127);
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      const std::string console = (work_ / "console.txt").string();
      if (!freopen(console.c_str(), "w", stdout) || !freopen(console.c_str(), "a", stderr)) _exit(127);
      execl("./corvale", "./corvale", argument.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }

  testing::TempHome home_;
  fs::path work_;
  std::string display_;
  std::string display_number_;
  pid_t server_ = -1;
};

// Before the mend Xlib ended the process from inside itself: the input log's buffer
// (its last 32 KB) and the settings never reached the disk.
TEST_F(DisplayLoss, ARecordingIsCompleteUpToTheLossAndTheSettingsAreWritten) {
  ASSERT_TRUE(start_server()) << read(home_.path() / "xvfb.txt");
  const pid_t program = start_program("-record");
  ASSERT_GT(program, 0);
  const fs::path input_log = home_.save_folder() / "logs" / "Corvale Input.log";
  // Long enough for a few hundred frame records, far fewer than a buffer's worth.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program ended early:\n" << read(work_ / "console.txt");

  end_server();
  const int code = wait_for(program, std::chrono::seconds(30));
  EXPECT_EQ(code, 1) << read(work_ / "console.txt");

  const std::string recorded = read(input_log);
  std::vector<std::string> lines;
  std::istringstream in(recorded);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 10u) << "the recording was lost\n" << read(work_ / "console.txt");
  EXPECT_EQ(recorded.back(), '\n') << "the last record is cut";
  int frames = 0;
  for (const auto& line : lines) frames += line.rfind('F', 0) == 0;
  EXPECT_GT(frames, 10);
  EXPECT_TRUE(fs::exists(home_.save_folder() / "persistent.json")) << read(work_ / "console.txt");
  EXPECT_NE(read(work_ / "console.txt").find("The display connection was lost"), std::string::npos)
      << read(work_ / "console.txt");
}

}  // namespace
}  // namespace Corvale
