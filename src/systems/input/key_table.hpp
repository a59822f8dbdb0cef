#pragma once

#include "utility/enums.hpp"

#include <array>
#include <cstdint>

namespace Corvale {

class Window;

// One button and where it comes from. The Win32 virtual-key code is kept as data (0:
// never found by code) so logs and data written against it stay readable; on this
// platform the GLFW key or mouse-button code is what finds the button.
struct KeyRow {
  Button button = Button::unknown;
  int32_t virtual_key = 0;
  int glfw_key = -1;           // -1: no key gives this button
  int glfw_mouse_button = -1;  // -1: no mouse button gives it
};

inline constexpr int key_table_rows = 89;

// Every button but "unknown", in ascending button order.
const std::array<KeyRow, key_table_rows>& key_table();

// The button of a GLFW key code (repeat and release alike); "unknown" for keys the
// table lacks, such as the numeric keypad.
Button button_for_glfw_key(int key);
// Mouse buttons 0, 1 and 2 are left, right and middle; others are "unknown".
Button button_for_glfw_mouse_button(int button);

// Makes the window turn key messages into buttons through this table.
void install_key_translator(Window& window);

}  // namespace Corvale
