// Record a short session driven through the window's message queue, play its input
// log back, and check that the same frames, cursor events, cursor picture and window
// placement come out. The engine finds its data beside its program, so each run is a
// copy of a program in a folder of its own with the fixture's data beside it: this
// test program for the two in-process runs, the real corvale for the last.
#include "components/component_types.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/engine.hpp"
#include "core/engine_host.hpp"
#include "core/engine_types.hpp"
#include "core/event_system.hpp"
#include "core/reflection/register_type.hpp"
#include "platform/button_event_data.hpp"
#include "platform/native_window.hpp"
#include "platform/window.hpp"
#include "support/temp_home.hpp"
#include "systems/cursor_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/input/playback_sink.hpp"
#include "systems/system_types.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <GLFW/glfw3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Corvale::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* role_variable = "CORVALE_ROUND_TRIP_ROLE";
constexpr const char* journal_variable = "CORVALE_ROUND_TRIP_JOURNAL";
constexpr const char* log_variable = "CORVALE_ROUND_TRIP_LOG";
constexpr const char* home_variable = "CORVALE_ROUND_TRIP_HOME";
constexpr const char* data_variable = "CORVALE_ROUND_TRIP_DATA";

// ---- the child's side: a window without a screen and a probe system ----

// Grants every request at once; the client area is 800 by 600 pixels.
class QuietNativeWindow : public NativeWindow {
 public:
  explicit QuietNativeWindow(std::optional<WindowRect> placement) : rect_(placement.value_or(WindowRect{0, 0, 800, 600})) {}
  void show() override {}
  void hide() override {}
  void iconify() override {}
  void maximize() override {}
  void restore() override {}
  void set_decorated(bool decorated) override { decorated_ = decorated; }
  bool decorated() const override { return decorated_; }
  void set_position(int left, int top) override {
    rect_.left = left;
    rect_.top = top;
  }
  void set_size(int, int) override {}
  WindowRect rect() const override { return rect_; }
  void client_size(int& width, int& height) const override {
    width = 800;
    height = 600;
  }
  void screen_size(int& width, int& height) const override {
    width = 800;
    height = 600;
  }
  void set_title(const std::string&) override {}
  void set_cursor_visible(bool) override {}
  void swap_buffers() override {}
  void make_current() override {}
  bool should_close() const override { return false; }
  void poll_events() override {}
  void init_imgui_backend() override {}

 private:
  WindowRect rect_;
  bool decorated_ = false;
};

// The window service on a quiet window and a renderer that draws nothing, so that the
// systems' render runs as it does on screen.
class QuietHost : public EngineHost {
 public:
  bool has_window() override { return true; }
  void create_window(EngineMode mode) override {
    auto window = Window::get().lock();
    window->hooks = {};
    window->set_native_factory([](std::optional<WindowRect> placement, WindowMessageQueue&) {
      return std::make_unique<QuietNativeWindow>(placement);
    });
    window->create_context(mode);
  }
  bool window_open() override {
    auto window = Window::existing().lock();
    return window && window->platform && window->platform->is_open();
  }
  void set_window_title(const std::string& title) override {
    if (auto window = Window::existing().lock()) window->set_title(title);
  }
  bool dispatch_message() override {
    auto window = Window::existing().lock();
    return window && window->platform && window->platform->dispatch_message();
  }
  void queue_button(int button, int state) override { play_back_button(button, state); }
  void queue_axis(int axis, float x, float y) override { play_back_axis(axis, x, y); }
  void place_window(int left, int top, int width, int height) override {
    play_back_placement(left, top, width, height);
  }
  bool has_renderer() override { return true; }
  void begin_imgui_frame() override {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(800.0f, 600.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  void render_frame() override {
    ImGui::Render();
    imgui_frame_started = false;
  }
  void idle() override {}
};

// Drives the recorded session through the window's message queue (recording only:
// while playing back the window ignores the real input anyway) and writes what the
// game did, frame by frame, into the journal.
class RoundTripProbe : public Type<System, RoundTripProbe> {
 public:
  static constexpr const char* type_key_text = "round_trip_probe";
  static const Schema schema;

  void initialize() override {
    auto events = Engine::get_system<EventSystem>().lock();
    for (const char* name : {"on_cursor_hover_enter", "on_cursor_hover_exit", "on_cursor_press", "on_cursor_drag",
                             "on_cursor_click", "on_cursor_drop"}) {
      handles.push_back(events->subscribe(name, [this, name = std::string(name)](const Event& event) {
        lines_.push_back("event " + name + " " + (event.sender ? event.sender->name : "") + " in " + frame());
        // What the interface does on hover: the cursor shows the hovering picture.
        auto cursor = Engine::get_system<CursorSystem>().lock();
        if (name == "on_cursor_hover_enter") cursor->add_icon_state(CursorIconState::hovering);
        if (name == "on_cursor_hover_exit") cursor->remove_icon_state(CursorIconState::hovering);
      }));
    }
    auto input = Engine::get_system<InputSystem>().lock();
    handles.push_back(input->listen_to_button(Button::A, [this](const Event& event) {
      auto data = std::dynamic_pointer_cast<ButtonEventData>(event.data);
      lines_.push_back("key A " + button_state_to_name.at(data->state) + " in " + frame());
    }));
  }

  void update(float) override {
    auto engine = Engine::existing().lock();
    auto window = Window::existing().lock();
    PlatformWindow& platform = *window->platform;
    const WindowRect rect = platform.native->rect();
    auto cursor = lookup::game_object("cursor");
    const Vector2D at = cursor->get_component<TransformComponent>()->position;
    const int32_t picture = cursor->get_component<SpriteSheetComponent>()->start_frame;
    char text[160];
    std::snprintf(text, sizeof text, "cursor %.4f %.4f picture %d", at.x, at.y, picture);
    lines_.push_back("frame " + frame() + " " + text);
    lines_.push_back("window " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " in " + frame());

    ++pass_;
    if (engine->mode != EngineMode::record) return;
    // Every recorded frame takes some time, so none is recorded with a step of 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto post = [&](const WindowMessage& message) { platform.messages.post(message); };
    // Pixels of the 800 by 600 client area: the button's centre is (250, 300), the card's (550, 300).
    switch (pass_) {
      case 2: post(WindowMessage::cursor_moved(250, 300)); break;
      case 4: post(WindowMessage::mouse_button_change(GLFW_MOUSE_BUTTON_LEFT, ButtonState::PRESSED)); break;
      case 6: post(WindowMessage::mouse_button_change(GLFW_MOUSE_BUTTON_LEFT, ButtonState::RELEASED)); break;
      case 8: post(WindowMessage::cursor_moved(550, 300)); break;
      case 10: post(WindowMessage::mouse_button_change(GLFW_MOUSE_BUTTON_LEFT, ButtonState::PRESSED)); break;
      case 12: post(WindowMessage::cursor_moved(600, 310)); break;
      case 14: post(WindowMessage::mouse_button_change(GLFW_MOUSE_BUTTON_LEFT, ButtonState::RELEASED)); break;
      case 16: post(WindowMessage::key_change(GLFW_KEY_A, 30, ButtonState::PRESSED)); break;
      case 17: post(WindowMessage::key_change(GLFW_KEY_A, 30, ButtonState::PRESSED)); break;  // repeat
      case 18:
        post(WindowMessage::key_change(GLFW_KEY_A, 30, ButtonState::RELEASED));
        // The window manager moves the window, then tells.
        platform.native->set_position(40, 30);
        post(WindowMessage::moved(40, 30));
        break;
      case 20: post(WindowMessage::cursor_moved(100, 100)); break;
      case 24: engine->stop(); break;
      default: break;
    }
  }

  void render() override {}

  void shutdown() override {
    std::ofstream out(std::getenv(journal_variable));
    for (const auto& line : lines_) out << line << '\n';
  }

 private:
  static std::string frame() {
    auto engine = Engine::existing().lock();
    return std::to_string(engine ? engine->frame_count : 0);
  }

  int pass_ = 0;
  std::vector<std::string> lines_;
};

const Schema RoundTripProbe::schema{3, {}};

void register_probe(const std::string& name_space) { register_type<RoundTripProbe>(name_space); }

// Runs as the child of the test below when the role variable says so.
TEST(RoundTripChild, RunsTheRoleItIsGiven) {
  const char* role = std::getenv(role_variable);
  if (!role) GTEST_SKIP() << "runs only as a child of the round trip";
  // The parent's temporary home, not the one this test program makes for itself.
  setenv("HOME", std::getenv(home_variable), 1);
  setenv("XDG_DATA_HOME", std::getenv(data_variable), 1);
  filesystem::reset_cached_roots();
  auto& lists = type_list_table();
  lists.engine = {&register_system_types, &register_component_types, &register_probe};
  EngineSettings settings;
  if (std::string(role) == "record") {
    settings.mode = EngineMode::record;
    create_input_log();
  } else {
    settings.mode = EngineMode::playback;
    settings.recording_path = std::getenv(log_variable);
  }
  auto engine = Engine::get().lock();
  engine->set_host(std::make_shared<QuietHost>());
  EXPECT_EQ(engine->start(settings), 0);
  flush_logs();
}

// ---- the parent's side ----

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "what in N" lines, with their frame moved on by the given number.
std::vector<std::string> shifted(const std::vector<std::string>& lines, const std::string& prefix, int by) {
  std::vector<std::string> result;
  for (const auto& line : lines) {
    if (line.rfind(prefix, 0) != 0) continue;
    const auto at = line.rfind(" in ");
    result.push_back(line.substr(0, at + 4) + std::to_string(std::stoi(line.substr(at + 4)) + by));
  }
  return result;
}

std::vector<std::string> starting_with(const std::vector<std::string>& lines, const std::string& prefix) {
  return shifted(lines, prefix, 0);
}

// Frame lines hold "frame N cursor x y picture p": the numbers, and the states.
std::vector<std::string> frame_numbers(const std::vector<std::string>& lines) {
  std::vector<std::string> result;
  for (const auto& line : lines) {
    if (line.rfind("frame ", 0) == 0) result.push_back(line.substr(0, line.find(" cursor")));
  }
  return result;
}
std::vector<std::string> frame_states(const std::vector<std::string>& lines) {
  std::vector<std::string> result;
  for (const auto& line : lines) {
    if (line.rfind("frame ", 0) == 0) result.push_back(line.substr(line.find("cursor")));
  }
  return result;
}

class InputRoundTrip : public ::testing::Test {
 protected:
  InputRoundTrip() : root_(home_.path() / "runs") { fs::create_directories(root_); }

  // A folder holding a copy of the program and the fixture's data beside it.
  fs::path stage(const std::string& name, const fs::path& program) {
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    fs::copy_file(program, folder / program.filename());
    fs::copy(fs::path(CORVALE_FIXTURES_DIR) / "input" / "round_trip" / "data", folder / "data",
             fs::copy_options::recursive);
    return folder;
  }

  // Runs the command in the folder with the temporary home; its output goes to a file.
  int run(const fs::path& folder, const std::string& command, const fs::path& output) {
    const std::string line = "cd '" + folder.string() + "' && " + command + " > '" + output.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int run_child(const std::string& role, const fs::path& journal) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path folder = stage(role, self);
    // A run that never stops must not hold the test up for ever.
    const std::string command = "timeout 300 env " + std::string(role_variable) + "=" + role + " " + journal_variable + "='" +
                                journal.string() + "' " + log_variable + "='" + input_log().string() + "' " + home_variable + "='" +
                                std::getenv("HOME") + "' " + data_variable + "='" + std::getenv("XDG_DATA_HOME") + "' ./" +
                                self.filename().string() + " --gtest_filter=RoundTripChild.* --gtest_brief=1";
    return run(folder, command, root_ / (role + ".out"));
  }

  fs::path input_log() const { return home_.save_folder() / "logs" / "Corvale Input.log"; }

  TempHome home_;
  fs::path root_;
};

TEST_F(InputRoundTrip, PlaybackReproducesTheRecordedSession) {
  ASSERT_EQ(run_child("record", root_ / "recorded.txt"), 0) << read(root_ / "record.out");
  const std::vector<std::string> log = lines_of(read(input_log()));
  ASSERT_FALSE(log.empty()) << read(root_ / "record.out");
  // The records of the session: frames, the window's move before its frame, then the
  // input records of each frame after it.
  EXPECT_THAT(log, ::testing::Contains("W40 30 800 600"));
  EXPECT_THAT(log, ::testing::Contains("B1 0"));
  EXPECT_THAT(log, ::testing::Contains(::testing::StartsWith("A1 -0.25 ")));
  EXPECT_THAT(log, ::testing::Contains("B4 0"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "B4 0"), 2) << "the repeat is recorded, as the window queued it";

  ASSERT_EQ(run_child("playback", root_ / "played.txt"), 0) << read(root_ / "playback.out");
  EXPECT_THAT(read(root_ / "playback.out"), ::testing::Not(::testing::HasSubstr("Out of sync")));

  const auto recorded = lines_of(read(root_ / "recorded.txt"));
  const auto played = lines_of(read(root_ / "played.txt"));
  // Every recorded frame is played, with its number.
  ASSERT_EQ(frame_numbers(played), frame_numbers(recorded));
  ASSERT_GE(frame_numbers(recorded).size(), 24u);

  // The recorded events, in their order: click on the button, drag and drop of the card.
  const std::vector<std::string> expected_events = {
      "event on_cursor_hover_enter button", "event on_cursor_press button", "event on_cursor_click button",
      "event on_cursor_hover_enter card",   "event on_cursor_hover_exit button", "event on_cursor_press card",
      "event on_cursor_drag card",          "event on_cursor_drop card",        "event on_cursor_hover_exit card"};
  std::vector<std::string> names;
  for (const auto& line : starting_with(recorded, "event ")) names.push_back(line.substr(0, line.rfind(" in ")));
  EXPECT_EQ(names, expected_events);

  // Input recorded after a frame's record reaches the game in the next played frame:
  // the same events, key states and cursor pictures, one frame later.
  EXPECT_EQ(starting_with(played, "event "), shifted(recorded, "event ", 1));
  EXPECT_EQ(starting_with(played, "key "), shifted(recorded, "key ", 1));
  const auto recorded_states = frame_states(recorded);
  const auto played_states = frame_states(played);
  ASSERT_EQ(played_states.size(), recorded_states.size());
  for (size_t i = 0; i + 1 < recorded_states.size(); ++i) {
    EXPECT_EQ(played_states[i + 1], recorded_states[i]) << "frame " << i;
  }
  EXPECT_THAT(recorded_states, ::testing::Contains(::testing::HasSubstr("picture 1"))) << "hovering shown";
  // A window record takes effect before the frame whose record follows it.
  EXPECT_EQ(starting_with(played, "window "), starting_with(recorded, "window "));
}

// The real program, on a real window under Xvfb, plays the recorded log to the same
// cursor events. It has no probe (that type exists only here), so the one data entry
// naming it is skipped.
TEST_F(InputRoundTrip, TheProgramPlaysARecordedLog) {
  ASSERT_EQ(run_child("record", root_ / "recorded.txt"), 0) << read(root_ / "record.out");
  // Damaged records among the good ones: refused, each with a warning naming it, and
  // the rest of the log plays as recorded.
  const std::vector<std::string> damaged = {"B95 0", "B4 9", "A7 0.5 0.5", "B-3 0"};
  const fs::path played_log = root_ / "damaged.log";
  {
    std::ofstream out(played_log);
    bool inserted = false;
    for (const auto& line : lines_of(read(input_log()))) {
      out << line << '\n';
      if (!inserted && line.rfind("F", 0) == 0) {
        for (const auto& bad : damaged) out << bad << '\n';
        inserted = true;
      }
    }
  }
  const fs::path folder = stage("program", CORVALE_BINARY);
  const fs::path output = root_ / "program.out";
  const int code =
      run(folder, "timeout 300 xvfb-run -a -s '-screen 0 1280x720x24' ./corvale '" + played_log.string() + "'", output);
  const std::string text = read(output);
  for (const auto& bad : damaged) {
    EXPECT_THAT(text, ::testing::ContainsRegex("warning.*" + bad)) << bad;
  }
  EXPECT_EQ(code, 0) << text;
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("Out of sync")));
  std::vector<std::string> triggered;
  for (const auto& line : lines_of(text)) {
    const auto at = line.find("!- Event triggered: on_cursor_");
    if (at != std::string::npos) triggered.push_back(line.substr(at + 20));
  }
  EXPECT_EQ(triggered, (std::vector<std::string>{"on_cursor_hover_enter", "on_cursor_press", "on_cursor_click",
                                                 "on_cursor_hover_enter", "on_cursor_hover_exit", "on_cursor_press",
                                                 "on_cursor_drag", "on_cursor_drop", "on_cursor_hover_exit"}));
}

}  // namespace
}  // namespace Corvale::testing
