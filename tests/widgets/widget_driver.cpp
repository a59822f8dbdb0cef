/*
 * Implements the headless ImGui driver and the fixture built on it. Input set on the driver is
 * copied into ImGui at the start of a frame, the widgets are drawn, and an observer notes each
 * reported label with its rectangle. Clicks and typing are sequences of such frames, aimed at the
 * rectangles of the frame before. The fixture rebuilds the engine and renderer for each test and
 * takes them down in a fixed order.
 */
#include "widget_driver.hpp"

#include "core/engine_types.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/confirm_button.hpp"
#include "editor/type_lists.hpp"
#include "utility/filesystem.hpp"

#include <imgui.h>

#include <algorithm>

namespace Corvale::testing {

WidgetDriver::WidgetDriver() : context_(ImGui::CreateContext()) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // A null name stops ImGui from reading or writing a settings file, so no window layout carries
  // over between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // What a renderer back end does before its first frame: a built font atlas.
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // Maps each ImGui key to itself, so ImGuiKey_ values can be used directly as indexes into
  // KeysDown.
  for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
  // Must run right after its item is drawn, since ImGui gives the rectangle of the last item only.
  // A repeated label keeps its last rectangle but appears in the order list each time.
  editor::item_observer() = [this](const std::string& label) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    rects_[label] = {min.x, min.y, max.x, max.y};
    labels_.push_back(label);
  };
}

WidgetDriver::~WidgetDriver() {
  // The observer captured this driver, so it must not outlive it.
  editor::item_observer() = nullptr;
  ImGui::DestroyContext(context_);
}

void WidgetDriver::frame(const Draw& draw) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(display_width, display_height);
  io.DeltaTime = 1.0f / 60.0f;
  io.MousePos = ImVec2(mouse_x, mouse_y);
  io.MouseDown[0] = mouse_down;
  io.KeyCtrl = ctrl;
  for (bool& down : io.KeysDown) down = false;
  for (int key : keys) io.KeysDown[key] = true;
  // Each byte is sent as one character, so the text should be ASCII.
  for (unsigned char c : typed) io.AddInputCharacter(c);
  keys.clear();
  typed.clear();
  // Cleared before drawing, so lookups describe the latest frame only.
  rects_.clear();
  labels_.clear();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(display_width * 0.5f, display_height));
  ImGui::Begin("widgets under test", nullptr, ImGuiWindowFlags_NoSavedSettings);
  if (draw) draw();
  ImGui::End();
  ImGui::Render();
  // Like the keys and text, Ctrl lasts one frame; the mouse button stays as set until the caller
  // changes it.
  ctrl = false;
}

bool WidgetDriver::click(const std::string& label, const Draw& draw) {
  // Aimed until the widget stays put: a popup opened in the last frame, or a table
  // drawn for the first time, is laid out only in the next frame.
  frame(draw);
  for (int attempt = 0;; ++attempt) {
    auto found = rect(label);
    if (!found) return false;
    const float x = (found->min_x + found->max_x) * 0.5f, y = (found->min_y + found->max_y) * 0.5f;
    // The second look at the earliest can confirm that the widget did not move; after four moves
    // the click goes ahead anyway.
    if ((attempt > 0 && x == mouse_x && y == mouse_y) || attempt == 4) break;
    mouse_x = x;
    mouse_y = y;
    frame(draw);
  }
  // Press and release need separate frames, because an ordinary ImGui button fires on release
  // after a press it has seen.
  mouse_down = true;
  frame(draw);
  mouse_down = false;
  frame(draw);
  return true;
}

void WidgetDriver::click_away(const Draw& draw) {
  // With the default width this is x = 960, beyond the window's right edge at 640.
  mouse_x = display_width * 0.75f;
  mouse_y = display_height * 0.5f;
  frame(draw);
  mouse_down = true;
  frame(draw);
  mouse_down = false;
  frame(draw);
}

bool WidgetDriver::replace_text(const std::string& label, const std::string& text, const Draw& draw) {
  if (!click(label, draw)) return false;
  // Select all, erase and type each get their own frame, so the order is certain. With an empty
  // text the field is simply left empty.
  ctrl = true;
  keys.push_back(ImGuiKey_A);
  frame(draw);
  keys.push_back(ImGuiKey_Backspace);
  frame(draw);
  typed = text;
  frame(draw);
  return true;
}

std::string WidgetDriver::before(const std::string& label) const {
  auto found = std::find(labels_.begin(), labels_.end(), label);
  // Covers three cases with an empty result: nothing noted, the label first in the list, and the
  // label not found.
  return found == labels_.begin() || found == labels_.end() ? std::string() : *(found - 1);
}

std::optional<Rect> WidgetDriver::rect(const std::string& label) const {
  auto found = rects_.find(label);
  if (found == rects_.end()) return std::nullopt;
  return found->second;
}

WidgetTest::WidgetTest() {
  // The temporary home is a member, so it already exists when the cached roots are reset. Old
  // instances go first so that the engine fetched below is new.
  Engine::destroy_instance();
  Graphics::destroy_instance();
  filesystem::reset_cached_roots();
  install_type_lists();
  engine_ = Engine::get().lock();
  register_all_types();
  driver_ = std::make_unique<WidgetDriver>();
}

WidgetTest::~WidgetTest() {
  // The driver goes first, taking its observer and context with it. The engine pointer is dropped
  // next, so the fixture does not keep the engine alive past its destruction.
  driver_.reset();
  engine_.reset();
  Engine::destroy_instance();
  Graphics::destroy_instance();
  editor::reset_widget_state();
}

std::string address(const void* object) { return editor::widget_detail::address_text(object); }

}  // namespace Corvale::testing
