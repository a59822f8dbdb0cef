// Playback of a recorded stall with the real clock, in the real program: the wait for
// a long frame ends when real time catches up, or at once on a stop request.
#include "support/temp_home.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The program copied beside the fixture data (it finds its data beside itself).
class PlaybackStall : public ::testing::Test {
 protected:
  PlaybackStall() : work_(home_.path() / "work") {
    fs::create_directories(work_);
    fs::copy_file(CORVALE_BINARY, work_ / "corvale");
    fs::permissions(work_ / "corvale", fs::perms::owner_all);
    fs::copy(fs::path(CORVALE_FIXTURES_DIR) / "e2e" / "data", work_ / "data", fs::copy_options::recursive);
  }

  void write_session(const std::vector<std::string>& lines) {
    std::ofstream out(work_ / "session.log");
    for (const auto& line : lines) out << line << "\n";
  }

  // A session of that many frames of 16 ms.
  void write_long_session(int frames) {
    std::vector<std::string> lines;
    for (int i = 0; i < frames; ++i) lines.push_back("F" + std::to_string(i) + " 0.016");
    write_session(lines);
  }

  void set_shutdown_delay(double seconds) {
    std::ofstream(work_ / "data" / "engine" / "core" / "engine.jsonc")
        << R"({"ecs": "data/engine/core/ecs.json", "game_json": "data/game/game.json", "shutdown_delay": )"
        << seconds << "}";
  }

  // Starts the program on the session; it is killed if still running at the limit.
  void start() {
    started_ = Clock::now();
    child_ = fork();
    if (child_ == 0) {
      if (chdir(work_.c_str()) != 0) _exit(127);
      const std::string console = (work_ / "console.txt").string();
      if (!freopen(console.c_str(), "w", stdout) || !freopen(console.c_str(), "a", stderr)) _exit(127);
      execl("./corvale", "./corvale", "session.log", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(child_, 0);
  }

  // The exit code, or -1 when the program had to be killed at the limit.
  int wait_for_end(std::chrono::seconds limit) {
    while (true) {
      int status = 0;
      const pid_t done = waitpid(child_, &status, WNOHANG);
      if (done == child_) {
        ended_ = Clock::now();
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      if (Clock::now() - started_ > limit) {
        kill(child_, SIGKILL);
        waitpid(child_, &status, 0);
        ended_ = Clock::now();
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  double seconds_taken() const { return std::chrono::duration<double>(ended_ - started_).count(); }

  // Sends the signal after the program has run that long; the time it was sent.
  Clock::time_point signal_at(std::chrono::milliseconds after_start, int signal) {
    std::this_thread::sleep_until(started_ + after_start);
    kill(child_, signal);
    return Clock::now();
  }
  double seconds_since(Clock::time_point from) const { return std::chrono::duration<double>(ended_ - from).count(); }

  std::string log_text() {
    std::string text;
    const fs::path folder = home_.save_folder() / "logs";
    if (!fs::is_directory(folder)) return text;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind("Corvale Log [", 0) == 0) text += read(entry.path());
    }
    return text;
  }

  testing::TempHome home_;
  fs::path work_;
  pid_t child_ = -1;
  int signal_ = 0;  // the signal that ended the program, if one did
  Clock::time_point started_, ended_;
};

// Before the mend the lead was a float that the loop's own few nanoseconds per pass
// never wore down: a 3 s frame was still held after a minute.
TEST_F(PlaybackStall, AThreeSecondFrameIsHeldForAboutThreeSeconds) {
  write_session({"F0 0.016", "F1 3.0", "F2 0.016", "F3 0.016"});
  start();
  ASSERT_EQ(wait_for_end(std::chrono::seconds(40)), 0) << read(work_ / "console.txt");
  EXPECT_GE(seconds_taken(), 2.9);
  EXPECT_LT(seconds_taken(), 20.0);
}

TEST_F(PlaybackStall, AStopRequestEndsTheWait) {
  write_session({"F0 0.016", "F1 50.0", "F2 0.016", "F3 0.016"});
  start();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  kill(child_, SIGTERM);
  ASSERT_EQ(wait_for_end(std::chrono::seconds(30)), 0) << read(work_ / "console.txt");
  EXPECT_LT(seconds_taken(), 20.0);
  EXPECT_NE(log_text().find("Engine stop requested"), std::string::npos);
}

// One signal stops a playback the usual way: the shutdown delay plays on (held to real
// time, as the engine's own tests show), then every system shuts down and the settings
// store is written; the rest of the log is not played. Before the mend the rest of a
// long log played unheld and the run ended only at the end of the file.
TEST_F(PlaybackStall, AStopSignalEndsThePlaybackAfterTheShutdownDelay) {
  set_shutdown_delay(1.5);
  write_long_session(6000);  // 96 s of recording
  start();
  const Clock::time_point sent = signal_at(std::chrono::milliseconds(1500), SIGTERM);
  ASSERT_EQ(wait_for_end(std::chrono::seconds(60)), 0) << read(work_ / "console.txt");
  // Long before the recording's end. The delay's own length is not checked here: a
  // window that loses the focus (the test's X server is shared) plays frames unheld.
  EXPECT_LT(seconds_since(sent), 10.0);
  const std::string log = log_text();
  EXPECT_NE(log.find("Engine stop requested; Initiating 1.5s shutdown delay"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(home_.save_folder() / "persistent.json")) << "the settings store is written";
}

TEST_F(PlaybackStall, ASecondStopSignalEndsTheProgramAtOnce) {
  set_shutdown_delay(60.0);
  write_long_session(6000);
  start();
  signal_at(std::chrono::milliseconds(1500), SIGTERM);
  const Clock::time_point second = signal_at(std::chrono::milliseconds(2000), SIGTERM);
  EXPECT_EQ(wait_for_end(std::chrono::seconds(30)), -2);
  EXPECT_EQ(signal_, SIGTERM);
  EXPECT_LT(seconds_since(second), 5.0);
}

TEST_F(PlaybackStall, AFrameBeyondAMinuteIsRefusedNamingTheLine) {
  write_session({"F0 0.016", "F1 3600", "F2 0.016"});
  start();
  ASSERT_EQ(wait_for_end(std::chrono::seconds(30)), 0) << read(work_ / "console.txt");
  EXPECT_LT(seconds_taken(), 20.0);
  EXPECT_NE(log_text().find("Playback warning: ignoring the line F1 3600 (step 3600 is longer than a minute"),
            std::string::npos)
      << log_text();
}

}  // namespace
}  // namespace Corvale
