/*
 * Compares the key table with a second, hand-written list and checks the lookups from GLFW codes
 * to buttons. Rows are matched by position, by the button's name and by code; then codes outside
 * the table and doubled codes are tried. The last test follows the same mapping further: it sends
 * key messages through a platform window with the translator installed and reads the button events
 * which that window queues.
 */
#include "platform/platform_window.hpp"
#include "platform/window.hpp"
#include "systems/input/key_table.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

struct ExpectedRow {
  const char* name;   // the button's name in data and logs
  int virtual_key;    // the Win32 code kept as data
  int glfw;           // key code, or mouse button for the three mouse rows; -1: none
};

// Written out by hand, row by row, so that a slip in the product's loops shows.
const std::vector<ExpectedRow> expected_rows = {
    {"mouse_left", 0, GLFW_MOUSE_BUTTON_LEFT}, {"mouse_right", 0, GLFW_MOUSE_BUTTON_RIGHT},
    {"mouse_middle", 0, GLFW_MOUSE_BUTTON_MIDDLE},
    {"A", 65, GLFW_KEY_A}, {"B", 66, GLFW_KEY_B}, {"C", 67, GLFW_KEY_C}, {"D", 68, GLFW_KEY_D},
    {"E", 69, GLFW_KEY_E}, {"F", 70, GLFW_KEY_F}, {"G", 71, GLFW_KEY_G}, {"H", 72, GLFW_KEY_H},
    {"I", 73, GLFW_KEY_I}, {"J", 74, GLFW_KEY_J}, {"K", 75, GLFW_KEY_K}, {"L", 76, GLFW_KEY_L},
    {"M", 77, GLFW_KEY_M}, {"N", 78, GLFW_KEY_N}, {"O", 79, GLFW_KEY_O}, {"P", 80, GLFW_KEY_P},
    {"Q", 81, GLFW_KEY_Q}, {"R", 82, GLFW_KEY_R}, {"S", 83, GLFW_KEY_S}, {"T", 84, GLFW_KEY_T},
    {"U", 85, GLFW_KEY_U}, {"V", 86, GLFW_KEY_V}, {"W", 87, GLFW_KEY_W}, {"X", 88, GLFW_KEY_X},
    {"Y", 89, GLFW_KEY_Y}, {"Z", 90, GLFW_KEY_Z},
    {"0", 48, GLFW_KEY_0}, {"1", 49, GLFW_KEY_1}, {"2", 50, GLFW_KEY_2}, {"3", 51, GLFW_KEY_3},
    {"4", 52, GLFW_KEY_4}, {"5", 53, GLFW_KEY_5}, {"6", 54, GLFW_KEY_6}, {"7", 55, GLFW_KEY_7},
    {"8", 56, GLFW_KEY_8}, {"9", 57, GLFW_KEY_9},
    {"esc", 27, GLFW_KEY_ESCAPE}, {"tab", 9, GLFW_KEY_TAB}, {"caps", 20, GLFW_KEY_CAPS_LOCK},
    {"left_shift", 0, GLFW_KEY_LEFT_SHIFT}, {"left_control", 0, GLFW_KEY_LEFT_CONTROL},
    {"left_system", 0, GLFW_KEY_LEFT_SUPER}, {"left_alt", 0, GLFW_KEY_LEFT_ALT},
    {"backspace", 8, GLFW_KEY_BACKSPACE}, {"enter", 13, GLFW_KEY_ENTER},
    {"right_shift", 0, GLFW_KEY_RIGHT_SHIFT}, {"right_control", 0, GLFW_KEY_RIGHT_CONTROL},
    {"menu", 93, GLFW_KEY_MENU}, {"right_system", 0, GLFW_KEY_RIGHT_SUPER}, {"right_alt", 0, GLFW_KEY_RIGHT_ALT},
    {"spacebar", 32, GLFW_KEY_SPACE}, {"`", 192, GLFW_KEY_GRAVE_ACCENT}, {"-", 189, GLFW_KEY_MINUS},
    {"=", 187, GLFW_KEY_EQUAL}, {"[", 219, GLFW_KEY_LEFT_BRACKET}, {"]", 221, GLFW_KEY_RIGHT_BRACKET},
    {"backslash", 220, GLFW_KEY_BACKSLASH}, {":", 186, GLFW_KEY_SEMICOLON}, {"'", 222, GLFW_KEY_APOSTROPHE},
    {",", 188, GLFW_KEY_COMMA}, {".", 190, GLFW_KEY_PERIOD}, {"/", 191, GLFW_KEY_SLASH},
    {"insert", 45, GLFW_KEY_INSERT}, {"home", 36, GLFW_KEY_HOME}, {"page_up", 33, GLFW_KEY_PAGE_UP},
    {"delete", 46, GLFW_KEY_DELETE}, {"end", 35, GLFW_KEY_END}, {"page_down", 34, GLFW_KEY_PAGE_DOWN},
    {"up_arrow", 38, GLFW_KEY_UP}, {"left_arrow", 37, GLFW_KEY_LEFT}, {"down_arrow", 40, GLFW_KEY_DOWN},
    {"right_arrow", 39, GLFW_KEY_RIGHT},
    {"f1", 112, GLFW_KEY_F1}, {"f2", 113, GLFW_KEY_F2}, {"f3", 114, GLFW_KEY_F3}, {"f4", 115, GLFW_KEY_F4},
    {"f5", 116, GLFW_KEY_F5}, {"f6", 117, GLFW_KEY_F6}, {"f7", 118, GLFW_KEY_F7}, {"f8", 119, GLFW_KEY_F8},
    {"f9", 120, GLFW_KEY_F9}, {"f10", 121, GLFW_KEY_F10}, {"f11", 122, GLFW_KEY_F11}, {"f12", 123, GLFW_KEY_F12},
    {"gamepad_select", 0, -1}, {"gamepad_start", 0, -1},
};

// Needed because the glfw column changes meaning in these three rows: GLFW_MOUSE_BUTTON_LEFT is 0,
// which the later test for a code of 0 or more would take for a key.
bool is_mouse(Button button) {
  return button == Button::mouse_left || button == Button::mouse_right || button == Button::mouse_middle;
}

TEST(KeyTable, EveryRowMapsItsGlfwCodeToItsButton) {
  // The loop reaches only the rows listed, so a row lost from the list must fail here: 3 mouse
  // buttons, 26 letters, 10 digits, 36 other keys, 12 function keys and 2 gamepad buttons.
  ASSERT_EQ(expected_rows.size(), 89u);
  const auto& table = key_table();
  for (size_t i = 0; i < expected_rows.size(); ++i) {
    const ExpectedRow& expected = expected_rows[i];
    SCOPED_TRACE(expected.name);
    const auto named = button_from_name.find(expected.name);
    ASSERT_NE(named, button_from_name.end());
    const Button button = named->second;
    // mouse_left at index 0 is button 1, and A at index 3 is button 4, the number an input record
    // such as "B4 0" carries. Moving a row would change what recorded numbers mean.
    EXPECT_EQ(static_cast<int>(button), static_cast<int>(i) + 1) << "rows run in button order";
    EXPECT_EQ(table[i].button, button);
    EXPECT_EQ(table[i].virtual_key, expected.virtual_key);
    if (is_mouse(button)) {
      EXPECT_EQ(table[i].glfw_mouse_button, expected.glfw);
      EXPECT_EQ(table[i].glfw_key, -1);
      EXPECT_EQ(button_for_glfw_mouse_button(expected.glfw), button);
    } else if (expected.glfw >= 0) {
      EXPECT_EQ(table[i].glfw_key, expected.glfw);
      EXPECT_EQ(button_for_glfw_key(expected.glfw), button);
    } else {
      // Gamepad buttons have no GLFW code in either column, so neither lookup is tried for them.
      EXPECT_EQ(table[i].glfw_key, -1);
      EXPECT_EQ(table[i].glfw_mouse_button, -1);
    }
  }
}

TEST(KeyTable, KeysOutsideTheTableAreUnknown) {
  // GLFW_KEY_UNKNOWN is -1, the same number that marks rows without a key, so a lookup that merely
  // compared codes would return mouse_left. The last two values lie outside GLFW's codes on either
  // side.
  for (int key : {GLFW_KEY_KP_0, GLFW_KEY_KP_ENTER, GLFW_KEY_PRINT_SCREEN, GLFW_KEY_F13, GLFW_KEY_UNKNOWN, -5, 100000}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(button_for_glfw_key(key), Button::unknown);
  }
  // 3 is the first number after GLFW_MOUSE_BUTTON_MIDDLE, and -1 again equals the mark for a row
  // without a mouse button.
  EXPECT_EQ(button_for_glfw_mouse_button(3), Button::unknown);
  EXPECT_EQ(button_for_glfw_mouse_button(-1), Button::unknown);
}

TEST(KeyTable, NoTwoRowsShareAGlfwCode) {
  std::set<int> keys;
  for (const KeyRow& row : key_table()) {
    // Rows without a key hold -1 and would count as duplicates of each other.
    if (row.glfw_key >= 0) {
      EXPECT_TRUE(keys.insert(row.glfw_key).second) << row.glfw_key;
    }
  }
}

// Through the window as the GLFW callbacks feed it: repeat is a press, release a
// release, and both sides of a modifier come apart.
TEST(KeyTable, InstalledTranslatorTurnsKeyMessagesIntoButtonEvents) {
  // The window is a shared instance, so it is destroyed before and after: the test starts with a
  // fresh one, and the translator installed on it does not reach later tests.
  Window::destroy_instance();
  auto window = Window::get().lock();
  install_key_translator(*window);
  // The platform window gets a raw pointer. The shared pointer above keeps the window alive past
  // the destroy_instance at the end, until platform is gone.
  PlatformWindow platform(window.get(), EngineMode::play);
  const struct {
    int key;
    ButtonState state;
    Button button;
  } messages[] = {
      {GLFW_KEY_LEFT_SHIFT, ButtonState::PRESSED, Button::left_shift},
      {GLFW_KEY_LEFT_SHIFT, ButtonState::RELEASED, Button::left_shift},
      {GLFW_KEY_RIGHT_SHIFT, ButtonState::PRESSED, Button::right_shift},
      {GLFW_KEY_RIGHT_CONTROL, ButtonState::PRESSED, Button::right_control},
      {GLFW_KEY_RIGHT_ALT, ButtonState::PRESSED, Button::right_alt},
      {GLFW_KEY_SEMICOLON, ButtonState::PRESSED, Button::semicolon},
      {GLFW_KEY_SEMICOLON, ButtonState::PRESSED, Button::semicolon},  // auto-repeat
      {GLFW_KEY_KP_5, ButtonState::PRESSED, Button::unknown},
      {GLFW_KEY_KP_5, ButtonState::RELEASED, Button::unknown},
  };
  for (const auto& message : messages) {
    // Keys without a button are accepted as well and queued as Button::unknown.
    EXPECT_TRUE(platform.handle_button_message(WindowMessage::key_change(message.key, 0, message.state)));
  }
  // One event per message: an auto-repeat is queued here as a second press, and it is the input
  // system's update that ignores it for a button already down.
  ASSERT_EQ(platform.button_events.size(), std::size(messages));
  for (size_t i = 0; i < std::size(messages); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(platform.button_events[i]->button, messages[i].button);
    EXPECT_EQ(platform.button_events[i]->state, messages[i].state);
  }
  Window::destroy_instance();
}

}  // namespace
}  // namespace Corvale::testing
