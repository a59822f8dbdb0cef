/*
 * Runs the engine and its editor without a real window and lets tests act on widgets by label.
 * Input set on the driver enters Dear ImGui when the host begins a frame; while the editor draws,
 * an observer records each noted widget's rectangle, which later clicks aim at. The fixture resets
 * the process-wide engine, window and persistent state around each test and links a data folder
 * beside the program to a temporary copy. Data has to be chosen with use_data before load_engine,
 * and frames can run only after that.
 */
#include "editor_test_support.hpp"

#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/persistent.hpp"
#include "core/reflection/register_type.hpp"
#include "editor/confirm_button.hpp"
#include "editor/type_lists.hpp"
#include "platform/window.hpp"
#include "utility/log.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <algorithm>

namespace Corvale::testing {

void CountingView::on_update(float) {
  ++updated;
  ImGui::InputText("field", &text);
  // Must follow the text field directly, because the observer reads the rectangle of the item
  // submitted last.
  editor::note_item("counting/field");
}

ImGuiDriver::ImGuiDriver(ImGuiContext* context) {
  // Only a context made here is remembered in own_context_, so the destructor leaves a borrowed
  // one to its owner.
  if (!context) {
    own_context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(own_context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
  }
  editor::item_observer() = [this](const std::string& label) {
    // The first item of a frame throws away the previous frame's records. Until then they stay
    // readable, so a test can still aim at what was drawn last.
    if (!frame_has_items_) {
      labels_.clear();
      rects_.clear();
      frame_has_items_ = true;
    }
    labels_.push_back(label);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // A label noted twice in one frame is listed twice, but its rectangle is that of the later
    // item.
    rects_[label] = {min.x, min.y, max.x, max.y};
  };
}

ImGuiDriver::~ImGuiDriver() {
  // The observer captures this driver, so it must be gone before the driver is.
  editor::item_observer() = nullptr;
  if (own_context_) ImGui::DestroyContext(own_context_);
}

void ImGuiDriver::apply_input() {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(display_width, display_height);
  io.DeltaTime = delta_time;
  // What a renderer back end does before its first frame: a built font atlas.
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // Dear ImGui 1.86 reads keys through io.KeyMap and io.KeysDown, and the mouse
  // through io.MousePos and io.MouseDown.
  for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
  // Clearing all keys first is what limits a press to one frame: frame_done empties pressed_keys_,
  // and the next call leaves the key up.
  for (bool& down : io.KeysDown) down = false;
  for (int key : pressed_keys_) io.KeysDown[key] = true;
  io.MousePos = ImVec2(mouse_x, mouse_y);
  for (std::size_t i = 0; i < mouse_down.size(); ++i) io.MouseDown[i] = mouse_down[i];
  for (unsigned int c : typed_) io.AddInputCharacter(c);
  // DriverHost calls this method but not frame_done, so on the engine's own main loop this reset
  // is what marks a new frame for the observer.
  frame_has_items_ = false;
}

void ImGuiDriver::frame_done() {
  typed_.clear();
  pressed_keys_.clear();
  // A frame without items never reached the observer's clearing, so the old labels are dropped
  // here; otherwise drawn() would go on reporting widgets that are gone.
  if (!frame_has_items_) {
    labels_.clear();
    rects_.clear();
  }
  frame_has_items_ = false;
}

void ImGuiDriver::press_key(int key) { pressed_keys_.push_back(key); }

void ImGuiDriver::type(const std::string& text) {
  // Each byte becomes one character, which suits ASCII text. Going through unsigned char keeps
  // values above 127 from turning negative.
  for (unsigned char c : text) typed_.push_back(c);
}

std::optional<ItemRect> ImGuiDriver::rect(const std::string& label) const {
  auto found = rects_.find(label);
  if (found == rects_.end()) return std::nullopt;
  return found->second;
}

bool DriverHost::dispatch_message() {
  // The pump asks until there is no message: every call is a pass of its own.
  if (on_pass) on_pass();
  return false;
}

void DriverHost::begin_imgui_frame() {
  ++frames_begun;
  if (driver_) driver_->apply_input();
}

void DriverHost::render_frame() {
  // Dear ImGui can render only a frame that was begun, so the flag guards the call and is cleared
  // once the frame is finished.
  if (imgui_frame_started) {
    ImGui::Render();
    imgui_frame_started = false;
  }
}

fs::path fixture(const std::string& relative) { return fs::path(CORVALE_FIXTURES_DIR) / "editor" / relative; }

// Goes two levels up from the fixtures: /a/tests/fixtures gives /a/data. The path is tidied as
// text only, without looking at the disk.
fs::path shipped_data() { return (fs::path(CORVALE_FIXTURES_DIR) / ".." / ".." / "data").lexically_normal(); }

// A folder that does not exist gives an empty map. Keys use forward slashes, so snapshots of two
// folders can be compared directly.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[fs::relative(entry.path(), folder).generic_string()] = read_file(entry.path());
  }
  return files;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Clears what an earlier test may have left in the process-wide instances before anything new is
// made. The driver comes before the host, which keeps a plain pointer to it.
EditorTest::EditorTest() {
  Engine::destroy_instance();
  Persistent::reset_instance();
  imgui_frame_started = false;
  install_type_lists();
  driver_ = std::make_unique<ImGuiDriver>();
  host_ = std::make_shared<DriverHost>(driver_.get());
  link_ = fs::read_symlink("/proc/self/exe").parent_path() / "data";
}

EditorTest::~EditorTest() {
  // The engine goes first, while the driver and its Dear ImGui context still exist for anything
  // its shutdown touches.
  drop_engine();
  Window::destroy_instance();
  Persistent::reset_instance();
  set_critical_error_handler(nullptr);
  imgui_frame_started = false;
  editor::reload_hooks().clear();
  driver_.reset();
  std::error_code error;
  // Only a link is ever removed, so a real data folder beside the program is left as it is.
  if (fs::is_symlink(link_, error)) fs::remove(link_, error);
  if (!sound_link_.empty() && fs::is_symlink(sound_link_, error)) fs::remove(sound_link_, error);
}

fs::path EditorTest::use_data(const fs::path& source) {
  // The counter runs across the whole process, so a second call within one test gets a new folder,
  // such as data_2 after data_1.
  static int copies = 0;
  data_ = home_.path() / fmt::format("data_{}", ++copies);
  fs::copy(source, data_, fs::copy_options::recursive);
  std::error_code error;
  if (fs::is_symlink(link_, error)) fs::remove(link_, error);
  // Any link is gone by now, so whatever still exists here is a real file or folder that must not
  // be replaced.
  if (fs::exists(link_, error)) {
    ADD_FAILURE() << link_ << " exists and is not a link; the data folder cannot be pointed at a copy";
    return data_;
  }
  fs::create_directory_symlink(data_, link_);
  return data_;
}

fs::path EditorTest::use_shipped_data() {
  const fs::path copy = use_data(shipped_data());
  const fs::path link = link_.parent_path() / "sound";
  std::error_code error;
  // symlink_status looks at the link itself, so a dangling link counts as present too. The path is
  // remembered only when the link is made here, which keeps the destructor from removing somebody
  // else's.
  if (!fs::exists(fs::symlink_status(link, error))) {
    fs::create_directory_symlink(shipped_data().parent_path() / "sound", link);
    sound_link_ = link;
  }
  return copy;
}

void EditorTest::load_engine(std::shared_ptr<EngineHost> host, bool initialise) {
  drop_engine();
  engine_ = Engine::get().lock();
  engine_->set_host(host ? host : host_);
  const fs::path config = home_.path() / "engine.jsonc";
  write_file(config, fmt::format(R"({{ "ecs": "{}", "game_json": "{}", "shutdown_delay": 0 }})",
                                 (data_ / "engine/core/ecs.json").string(), (data_ / "game/game.json").string()));
  engine_->settings.config_path = config.string();
  EngineProbe::on_start(*engine_);
  // Has to stand between the two steps: after the start, which registers the engine's types, and
  // before the load, which makes the debug system from the data.
  register_type<DebugStandIn>("game");
  EngineProbe::on_load(*engine_);
  if (initialise) EngineProbe::on_init(*engine_);
}

void EditorTest::drop_engine() {
  // The fixture's own reference is released first, so that it does not keep the engine alive past
  // destroy_instance.
  engine_.reset();
  Engine::destroy_instance();
}

// Writes one line per object and scene and sorts them at the end, so two loads compare equal
// whatever order the registries were walked in.
std::string EditorTest::full_serialisation() {
  std::string text;
  for (const auto& [category, registry] : engine_->registries) {
    text += "# " + category + "\n";
    registry->for_each_archetype([&](std::shared_ptr<Object> object) {
      json::Tokens tokens;
      registry->serialize(tokens, object, true);
      text += "archetype " + object->get_namespace() + " " + join_tokens(tokens) + "\n";
    });
    // Components live inside the entities and systems that hold them, where they are
    // written; a component instance of its own is one nothing holds (the frame-rate
    // system's reading makes its button twice, and the second one is held by nobody).
    if (category == "component") continue;
    registry->for_each([&](std::shared_ptr<Object> object) {
      json::Tokens tokens;
      registry->serialize(tokens, object, true);
      text += "instance " + object->get_namespace() + " " + join_tokens(tokens) + "\n";
    });
  }
  engine_->for_each_scene([&](std::shared_ptr<Scene> scene) {
    text += fmt::format("scene {} layer {} active {}\n", scene->name, scene->layer, scene->active);
  });
  std::string order = "load order:";
  // The order of the systems does matter, so it is kept within a single line that the sorting
  // cannot break up.
  engine_->registries.at("system")->for_each([&](std::shared_ptr<Object> object) { order += " " + object->name; });
  text += order + "\n";
  // Objects the data give no name are named from a process-wide counter, which differs
  // from load to load: those names are compared without their numbers.
  static const std::regex generated("\"name\":\"([a-z_]+)_[0-9]+\"");
  // "button_12" becomes "button_#". This has to happen before the sorting, since differing numbers
  // could put the lines in a different order.
  text = std::regex_replace(text, generated, "\"name\":\"$1_#\"");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const auto& line : lines) sorted += line + "\n";
  return sorted;
}

std::shared_ptr<editor::EditorSystem> EditorTest::editor() {
  return Engine::get_system<editor::EditorSystem>().lock();
}

void EditorTest::frame() {
  const int before = host_->frames_begun;
  EngineProbe::on_update(*engine_, driver_->delta_time);
  EngineProbe::on_render(*engine_);
  // An unchanged count means that the host never fed the input. Doing it here keeps Dear ImGui's
  // input current, and frame_done then clears the old labels.
  if (host_->frames_begun == before) driver_->apply_input();  // nothing drew: no items this frame
  driver_->frame_done();
}

bool EditorTest::drawn(const std::string& label) const {
  const auto& labels = driver_->labels();
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Looks before drawing, so a label already there costs no frame. With the limit of 6, at most six
// frames are drawn and the last one is still checked.
bool EditorTest::wait_for(const std::string& label, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (drawn(label)) return true;
    frame();
  }
  return drawn(label);
}

bool EditorTest::click(const std::string& label) {
  if (!wait_for(label)) return false;
  frame();  // a window that has just appeared sizes itself first
  auto rect = driver_->rect(label);
  if (!rect) return false;
  driver_->move_mouse(rect->centre_x(), rect->centre_y());
  frame();
  // The hover frame may have shifted the widget, so the aim is corrected before the press. If it
  // is no longer drawn, the press goes to the earlier position.
  if (auto moved = driver_->rect(label)) driver_->move_mouse(moved->centre_x(), moved->centre_y());
  driver_->mouse_down[0] = true;
  frame();
  driver_->mouse_down[0] = false;
  frame();
  return true;
}

}  // namespace Corvale::testing
