/*
 * Keeps the buttons and cursor of a played input log and writes them into Dear ImGui's input
 * state. Playback updates the shared object record by record; feed_imgui then copies the whole of
 * it, so it has to run after the platform back end and before the frame begins.
 */
#include "systems/input/played_input.hpp"

#include "systems/input/key_table.hpp"

#include <imgui.h>

namespace Corvale {

namespace {

bool is_mouse(Button button) {
  return button == Button::mouse_left || button == Button::mouse_right || button == Button::mouse_middle;
}

bool held_any(const std::set<Button>& held, Button a, Button b) { return held.count(a) != 0 || held.count(b) != 0; }

}  // namespace

// One object for the whole process, made at the first call.
PlayedInput& played_input() {
  static PlayedInput input;
  return input;
}

// A set makes repeated presses and releases harmless.
void PlayedInput::button(Button pressed, ButtonState state) {
  if (state == ButtonState::PRESSED || state == ButtonState::HELD) {
    held.insert(pressed);
  } else {
    held.erase(pressed);
  }
}

// Only a press can be taken; releases go through, so a button pressed before Dear ImGui took over
// can still come up.
bool PlayedInput::taken_by_imgui(Button button, ButtonState state) {
  if (state != ButtonState::PRESSED || !ImGui::GetCurrentContext()) return false;
  const ImGuiIO& io = ImGui::GetIO();
  return is_mouse(button) ? io.WantCaptureMouse : io.WantTextInput;
}

void PlayedInput::feed_imgui(float width, float height) const {
  if (!ImGui::GetCurrentContext()) return;
  ImGuiIO& io = ImGui::GetIO();
  // In an area of 1600 by 900 pixels, a cursor at (0.5, 0.25) lands on pixel (1250, 225).
  if (cursor && height > 0.0f) {
    // World units back to the client area's pixels: y down, the height spanning 1.0.
    io.MousePos = ImVec2(cursor->x * height + width * 0.5f, (0.5f - cursor->y) * height);
  } else {
    // Dear ImGui reads this position as no mouse.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  // Written whether held or not, which clears a real button the back end saw down.
  io.MouseDown[0] = held.count(Button::mouse_left) != 0;
  io.MouseDown[1] = held.count(Button::mouse_right) != 0;
  io.MouseDown[2] = held.count(Button::mouse_middle) != 0;
  // The platform back end maps Dear ImGui's keys onto GLFW's key codes.
  for (const KeyRow& row : key_table()) {
    if (row.glfw_key >= 0 && row.glfw_key < static_cast<int>(IM_ARRAYSIZE(io.KeysDown))) {
      io.KeysDown[row.glfw_key] = held.count(row.button) != 0;
    }
  }
  // Dear ImGui keeps modifiers as flags apart from the keys, without left or right.
  io.KeyCtrl = held_any(held, Button::left_control, Button::right_control);
  io.KeyShift = held_any(held, Button::left_shift, Button::right_shift);
  io.KeyAlt = held_any(held, Button::left_alt, Button::right_alt);
  io.KeySuper = held_any(held, Button::left_system, Button::right_system);
}

}  // namespace Corvale
