#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/engine_host.hpp"
#include "core/reflection/schema.hpp"
#include "editor/editor_system.hpp"
#include "editor/view.hpp"
#include "support/debug_stand_in.hpp"
#include "support/engine_probe.hpp"
#include "support/temp_home.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;

namespace Corvale {

namespace testing {

namespace fs = std::filesystem;

// A rectangle of one widget, in display pixels.
struct ItemRect {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  float centre_x() const { return (min_x + max_x) * 0.5f; }
  float centre_y() const { return (min_y + max_y) * 0.5f; }
};

// A multi-frame headless Dear ImGui driver, grown from the tests' shared frame: it
// stands in for the platform and renderer back ends (display size, delta time, a built
// font atlas, the key map, mouse position and buttons, typed characters) and keeps
// the rectangle of every widget the editor's code notes (editor::item_observer), as
// drawn in the latest frame. It begins no frame itself: the engine or the editor does,
// through DriverHost::begin_imgui_frame.
class ImGuiDriver {
 public:
  // Without a context given, makes one of its own (no settings or log file).
  explicit ImGuiDriver(ImGuiContext* context = nullptr);
  ~ImGuiDriver();
  ImGuiDriver(const ImGuiDriver&) = delete;
  ImGuiDriver& operator=(const ImGuiDriver&) = delete;

  // What the back ends do before a frame: the input of this frame into Dear ImGui.
  void apply_input();
  // After a frame was drawn: the typed characters and key presses are used up.
  void frame_done();

  void move_mouse(float x, float y) { mouse_x = x, mouse_y = y; }
  void press_key(int key);  // ImGuiKey_ value, held for one frame
  void type(const std::string& text);

  // Labels noted in the latest frame, in drawing order, and their rectangles.
  const std::vector<std::string>& labels() const { return labels_; }
  std::optional<ItemRect> rect(const std::string& label) const;

  float display_width = 1280.0f;
  float display_height = 720.0f;
  float delta_time = 1.0f / 60.0f;
  float mouse_x = -1.0f;
  float mouse_y = -1.0f;
  std::array<bool, 5> mouse_down{};

 private:
  ImGuiContext* own_context_ = nullptr;
  std::vector<std::string> labels_;
  std::map<std::string, ItemRect> rects_;
  std::vector<unsigned int> typed_;
  std::vector<int> pressed_keys_;
  bool frame_has_items_ = false;
};

// A window and renderer that are always there: the driver feeds Dear ImGui, and a
// drawn frame is rendered (its draw data made) and the frame flag cleared.
class DriverHost : public EngineHost {
 public:
  explicit DriverHost(ImGuiDriver* driver) : driver_(driver) {}
  bool has_window() override { return window; }
  bool window_open() override { return window; }
  bool has_renderer() override { return renderer; }
  bool dispatch_message() override;
  void begin_imgui_frame() override;
  void render_frame() override;
  void idle() override {}

  bool window = true;
  bool renderer = true;
  int frames_begun = 0;
  // Runs once per pass of the main loop (the first dispatch of the pass).
  std::function<void()> on_pass;

 private:
  ImGuiDriver* driver_;
  bool dispatched_ = false;
};

// A view that counts its calls.
struct CountingView : editor::View<CountingView> {
  static constexpr const char* title = "Counting View";
  static constexpr const char* view_category = "Misc";
  static constexpr editor::ViewSize size{300.0f, 200.0f};
  void on_open() override { ++opened; }
  void on_update(float) override;
  void on_close() override { ++closed; }
  int opened = 0;
  int updated = 0;
  int closed = 0;
  // Drawn as a text field while set.
  std::string text;
};

// The shipped data/ of the checkout.
fs::path shipped_data();
std::filesystem::path fixture(const std::string& relative);
// Every regular file under the folder, by relative path, with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder);
std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& text);

// A fresh engine per test in a temporary home, the type lists the game installs, a
// data folder beside the test program pointing at a temporary copy of some data, and
// the engine configuration naming the copy's data files.
class EditorTest : public ::testing::Test {
 public:
  EditorTest();
  ~EditorTest() override;

  // Copies the folder to a fresh temporary data folder and points the data root at it.
  fs::path use_data(const fs::path& source);
  // A copy of the shipped data, with the shipped sounds beside the program: the audio
  // system starts from them.
  fs::path use_shipped_data();
  // A new engine on the current data: start, load, initialise (no main loop).
  void load_engine(std::shared_ptr<EngineHost> host = nullptr, bool initialise = true);
  void drop_engine();
  // Every archetype, entity and system written whole (components inside them), each
  // scene's layer and activity, and the systems' load order: what a load made,
  // comparable across engines.
  std::string full_serialisation();
  std::shared_ptr<editor::EditorSystem> editor();

  // One frame: update with the driver's step, then render.
  void frame();
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  // Moves the mouse onto the widget and clicks it (press, then release a frame later).
  // False when the widget was not drawn.
  bool click(const std::string& label);
  // Frames until the label is drawn, at most a few.
  bool wait_for(const std::string& label, int limit = 6);
  bool drawn(const std::string& label) const;

  TempHome home_;
  LogCapture log_;
  fs::path data_;  // the copy the data root points at
  std::shared_ptr<Engine> engine_;
  std::unique_ptr<ImGuiDriver> driver_;
  std::shared_ptr<DriverHost> host_;

 private:
  fs::path link_;
  fs::path sound_link_;
};

}  // namespace testing
}  // namespace Corvale
