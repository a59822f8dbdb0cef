/*
 * Holds one table that ties each button to its key or mouse-button codes, and answers look-ups
 * from it. The table is built and checked at compile time, and a second array, indexed by GLFW key
 * code, is derived from it. Key look-ups read that array, while mouse look-ups walk the table
 * itself. A change to the button enumeration needs the matching change in the rows here and in the
 * row count.
 */
#include "systems/input/key_table.hpp"

#include "platform/window.hpp"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace Corvale {

namespace {

constexpr KeyRow key(Button button, int32_t virtual_key, int glfw_key) { return {button, virtual_key, glfw_key, -1}; }
// The -1 in the key column keeps mouse rows out of the key index.
constexpr KeyRow mouse(Button button, int glfw_button) { return {button, 0, -1, glfw_button}; }
constexpr KeyRow none(Button button) { return {button, 0, -1, -1}; }

// Relies on the enumerators of a run being consecutive: after(Button::A, 2) is the button whose
// value is two above A's.
constexpr Button after(Button first, int offset) { return static_cast<Button>(static_cast<int32_t>(first) + offset); }

// Rows must be added in button order, since row i has to hold the button of value i + 1:
// mouse_left is row 0 and value 1, A is row 3 and value 4, esc is row 39 and value 40. The rows
// come to 89; one more would write past the array, which constant evaluation rejects.
constexpr std::array<KeyRow, key_table_rows> build_table() {
  std::array<KeyRow, key_table_rows> rows{};
  size_t i = 0;
  rows[i++] = mouse(Button::mouse_left, GLFW_MOUSE_BUTTON_LEFT);
  rows[i++] = mouse(Button::mouse_right, GLFW_MOUSE_BUTTON_RIGHT);
  rows[i++] = mouse(Button::mouse_middle, GLFW_MOUSE_BUTTON_MIDDLE);
  // Letters and digits: both code columns are the character's ASCII code.
  for (int letter = 0; letter < 26; ++letter) rows[i++] = key(after(Button::A, letter), 'A' + letter, GLFW_KEY_A + letter);
  for (int digit = 0; digit < 10; ++digit) rows[i++] = key(after(Button::num_0, digit), '0' + digit, GLFW_KEY_0 + digit);
  rows[i++] = key(Button::esc, 27, GLFW_KEY_ESCAPE);
  rows[i++] = key(Button::tab, 9, GLFW_KEY_TAB);
  rows[i++] = key(Button::caps, 20, GLFW_KEY_CAPS_LOCK);
  // Win32 finds the modifiers by a left-right rule (code 0); GLFW names each side.
  rows[i++] = key(Button::left_shift, 0, GLFW_KEY_LEFT_SHIFT);
  rows[i++] = key(Button::left_control, 0, GLFW_KEY_LEFT_CONTROL);
  rows[i++] = key(Button::left_system, 0, GLFW_KEY_LEFT_SUPER);
  rows[i++] = key(Button::left_alt, 0, GLFW_KEY_LEFT_ALT);
  rows[i++] = key(Button::backspace, 8, GLFW_KEY_BACKSPACE);
  rows[i++] = key(Button::enter, 13, GLFW_KEY_ENTER);
  rows[i++] = key(Button::right_shift, 0, GLFW_KEY_RIGHT_SHIFT);
  rows[i++] = key(Button::right_control, 0, GLFW_KEY_RIGHT_CONTROL);
  rows[i++] = key(Button::menu, 93, GLFW_KEY_MENU);
  rows[i++] = key(Button::right_system, 0, GLFW_KEY_RIGHT_SUPER);
  rows[i++] = key(Button::right_alt, 0, GLFW_KEY_RIGHT_ALT);
  rows[i++] = key(Button::spacebar, 32, GLFW_KEY_SPACE);
  // From here to slash the GLFW codes name places on a US keyboard, not the characters typed, so a
  // key gives the same button under another layout.
  rows[i++] = key(Button::grave, 192, GLFW_KEY_GRAVE_ACCENT);
  rows[i++] = key(Button::minus, 189, GLFW_KEY_MINUS);
  rows[i++] = key(Button::equals, 187, GLFW_KEY_EQUAL);
  rows[i++] = key(Button::left_bracket, 219, GLFW_KEY_LEFT_BRACKET);
  rows[i++] = key(Button::right_bracket, 221, GLFW_KEY_RIGHT_BRACKET);
  rows[i++] = key(Button::backslash, 220, GLFW_KEY_BACKSLASH);
  rows[i++] = key(Button::semicolon, 186, GLFW_KEY_SEMICOLON);
  rows[i++] = key(Button::apostrophe, 222, GLFW_KEY_APOSTROPHE);
  rows[i++] = key(Button::comma, 188, GLFW_KEY_COMMA);
  rows[i++] = key(Button::period, 190, GLFW_KEY_PERIOD);
  rows[i++] = key(Button::slash, 191, GLFW_KEY_SLASH);
  rows[i++] = key(Button::insert, 45, GLFW_KEY_INSERT);
  rows[i++] = key(Button::home, 36, GLFW_KEY_HOME);
  rows[i++] = key(Button::page_up, 33, GLFW_KEY_PAGE_UP);
  rows[i++] = key(Button::delete_key, 46, GLFW_KEY_DELETE);
  rows[i++] = key(Button::end, 35, GLFW_KEY_END);
  rows[i++] = key(Button::page_down, 34, GLFW_KEY_PAGE_DOWN);
  rows[i++] = key(Button::up_arrow, 38, GLFW_KEY_UP);
  rows[i++] = key(Button::left_arrow, 37, GLFW_KEY_LEFT);
  rows[i++] = key(Button::down_arrow, 40, GLFW_KEY_DOWN);
  rows[i++] = key(Button::right_arrow, 39, GLFW_KEY_RIGHT);
  // The last step, f = 11, gives code 123 and GLFW_KEY_F12.
  for (int f = 0; f < 12; ++f) rows[i++] = key(after(Button::f1, f), 112 + f, GLFW_KEY_F1 + f);
  // No gamepad source on this platform.
  rows[i++] = none(Button::gamepad_select);
  rows[i++] = none(Button::gamepad_start);
  return rows;
}

// Being a constant, it is ready before any dynamic initialisation, so other files' static objects
// may read it.
constexpr std::array<KeyRow, key_table_rows> table = build_table();

// A row left out, doubled or misplaced breaks the match between index and value, and the build
// stops at the assertion below.
constexpr bool ascending_buttons() {
  for (size_t i = 0; i < table.size(); ++i) {
    if (static_cast<int32_t>(table[i].button) != static_cast<int32_t>(i) + 1) return false;
  }
  return true;
}
static_assert(ascending_buttons(), "one row per button but unknown, in button order");

// GLFW's key codes run from 32 to GLFW_KEY_LAST; a direct index makes the look-up of
// every key message a single load.
struct GlfwKeyIndex {
  // One more than the last code, so that GLFW_KEY_LAST itself is a valid index.
  std::array<Button, GLFW_KEY_LAST + 1> buttons{};
  constexpr GlfwKeyIndex() {
    // Filled first, so that codes no row claims answer unknown and the test below can tell a free
    // place from a taken one.
    for (auto& button : buttons) button = Button::unknown;
    for (const KeyRow& row : table) {
      // Skips rows without a key, whose -1 is no index; if two rows shared a code, the earlier
      // would keep it.
      if (row.glfw_key >= 0 && buttons[row.glfw_key] == Button::unknown) buttons[row.glfw_key] = row.button;
    }
  }
};

constexpr GlfwKeyIndex glfw_key_index;

}  // namespace

const std::array<KeyRow, key_table_rows>& key_table() { return table; }

Button button_for_glfw_key(int key) {
  // GLFW reports a key it has no name for as -1, which must not reach the array.
  if (key < 0 || key > GLFW_KEY_LAST) return Button::unknown;
  return glfw_key_index.buttons[static_cast<size_t>(key)];
}

Button button_for_glfw_mouse_button(int button) {
  for (const KeyRow& row : table) {
    // The first test keeps a button of -1 from matching the rows that have no mouse button.
    if (row.glfw_mouse_button >= 0 && row.glfw_mouse_button == button) return row.button;
  }
  return Button::unknown;
}

void install_key_translator(Window& window) {
  // The lambda captures nothing, so the window may keep it for any length of time.
  window.set_key_translator([](int key, int) { return button_for_glfw_key(key); });
}

}  // namespace Corvale
