// The designer's save with the real program: a copy of the shipped game, the editor
// opened over it (the debug mode's F9 and F10), "Save Data" chosen with the pointer
// and confirmed with the keys, all played back from an input log. The game runs
// behind the editor meanwhile, as it does for a designer who opens the editor in play.
#include "support/temp_home.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Corvale {
namespace {

namespace fs = std::filesystem;

constexpr float frame_step = 0.033f;
constexpr int window_width = 1280;
constexpr int window_height = 720;
// The engine's button numbers of the keys and the mouse button played here.
constexpr int mouse_left = 1, left_arrow = 73, right_arrow = 75, spacebar = 54, f9 = 84, f10 = 85;
// Where the editor's menu bar puts "File" and, in its menu, "Save Data" (pixels from
// the top left of a 1280 by 720 window, Dear ImGui's own font and style).
constexpr float file_menu_x = 22, file_menu_y = 9;
constexpr float save_data_x = 46, save_data_y = 36;

std::string read(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = read(entry.path());
  }
  return files;
}

// An input log written frame by frame.
class Session {
 public:
  Session() { lines_.push_back("W0 0 " + std::to_string(window_width) + " " + std::to_string(window_height)); }
  void wait(int frames) {
    for (int i = 0; i < frames; ++i) lines_.push_back("F" + std::to_string(frame_++) + " " + std::to_string(frame_step));
  }
  void tap(int button) {
    lines_.push_back("B" + std::to_string(button) + " 0");
    wait(3);
    lines_.push_back("B" + std::to_string(button) + " 2");
    wait(4);
  }
  // A click at a pixel of the window: the log holds world units (the height spans 1,
  // the origin in the middle, y up).
  void click(float x, float y) {
    const float height = window_height;
    lines_.push_back("A1 " + std::to_string((x - window_width * 0.5f) / height) + " " +
                     std::to_string((height * 0.5f - y) / height));
    wait(4);
    tap(mouse_left);
  }
  void write(const fs::path& path) const {
    std::ofstream out(path);
    for (const auto& line : lines_) out << line << "\n";
  }

 private:
  std::vector<std::string> lines_;
  int frame_ = 0;
};

class EditorSaveEndToEnd : public ::testing::Test {
 protected:
  EditorSaveEndToEnd() : work_(home_.path() / "work") {
    fs::create_directories(work_);
    fs::copy_file(CORVALE_BINARY, work_ / "corvale");
    fs::permissions(work_ / "corvale", fs::perms::owner_all);
    const fs::path checkout = (fs::path(CORVALE_FIXTURES_DIR) / ".." / "..").lexically_normal();
    for (const char* folder : {"data", "art", "sound"}) {
      fs::copy(checkout / folder, work_ / folder, fs::copy_options::recursive);
    }
    // A player's settings from an earlier run: a window, not the whole screen.
    fs::create_directories(home_.save_folder());
    std::ofstream(home_.save_folder() / "persistent.json") << R"({"window_state":"\"windowed\""})";
  }

  // Opens the editor over the running game, saves, and lets the result show.
  static Session saving_session() {
    Session session;
    session.wait(30);
    session.tap(f9);
    session.tap(f10);
    session.wait(10);
    session.click(file_menu_x, file_menu_y);
    session.click(save_data_x, save_data_y);
    session.wait(10);
    // The dialog's default button is "Save": a move away and back shows the keyboard
    // where it is, and the space bar presses it.
    session.tap(right_arrow);
    session.tap(left_arrow);
    session.tap(spacebar);
    session.wait(20);
    return session;
  }

  // Under an X server of its own: another program's window taking the focus would
  // suspend the game, and the played frames would pass unplayed.
  int run(const Session& session, const std::string& name) {
    session.write(work_ / name);
    const std::string command = "cd '" + work_.string() + "' && xvfb-run -a -s '-screen 0 1280x720x24' ./corvale '" +
                                name + "' > console.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The lines of the runs' dated log files, oldest run first.
  std::vector<std::string> log_of_run(std::size_t index) {
    std::vector<fs::path> logs;
    const fs::path folder = home_.save_folder() / "logs";
    if (fs::is_directory(folder)) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("Corvale Log [", 0) == 0) logs.push_back(entry.path());
      }
    }
    std::sort(logs.begin(), logs.end());
    std::vector<std::string> lines;
    if (index >= logs.size()) return lines;
    std::ifstream in(logs[index]);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static std::vector<std::string> matching(const std::vector<std::string>& lines, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
      if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
  }

  testing::TempHome home_;
  fs::path work_;
};

TEST_F(EditorSaveEndToEnd, ASaveWithoutChangesWritesNoByteAndTheNextStartLoadsWithoutWarnings) {
  const auto shipped = snapshot(work_ / "data");
  ASSERT_EQ(run(saving_session(), "save.log"), 0) << read(work_ / "console.txt");
  const auto first = log_of_run(0);
  ASSERT_FALSE(matching(first, "save data button!").empty()) << "the editor's save never ran";
  ASSERT_TRUE(matching(first, "[   error]").empty()) << ::testing::PrintToString(matching(first, "[   error]"));
  // The shipped data is in the form the save writes: nothing to write.
  EXPECT_FALSE(matching(first, "Nothing to save").empty())
      << "the save wrote:\n" << ::testing::PrintToString(matching(first, "  wrote "));
  const auto saved = snapshot(work_ / "data");
  EXPECT_TRUE(saved == shipped) << "the save changed the shipped files";

  // Quit, start again and save once more: the game ran behind the editor both times,
  // and the second save changes nothing. The saved data loads with no warning that the
  // data gave not before.
  ASSERT_EQ(run(saving_session(), "again.log"), 0) << read(work_ / "console.txt");
  const auto second = log_of_run(1);
  EXPECT_FALSE(matching(second, "Nothing to save").empty())
      << "the second save wrote:\n" << ::testing::PrintToString(matching(second, "  wrote "));
  EXPECT_TRUE(matching(second, "missing child").empty()) << ::testing::PrintToString(matching(second, "missing child"));
  EXPECT_EQ(matching(second, "[ warning]").size(), matching(first, "[ warning]").size())
      << ::testing::PrintToString(matching(second, "[ warning]"));
  EXPECT_TRUE(snapshot(work_ / "data") == saved) << "the second save changed the files on disk";
}

}  // namespace
}  // namespace Corvale
