/*
 * Defines enumerations and the means to convert them to and from text. The name tables are
 * declared here and filled in enums.cpp, where reverse_map derives each value-to-name table.
 * EnumNames ties an enumeration to its two tables, so a template that knows only the type can
 * reach them, and the NamedEnum concept tells whether that tie exists. A new enumeration takes
 * part once it has its two tables and a CORVALE_ENUM_NAMES line.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Corvale {

enum class PathRoot : int32_t { unknown = 0, exe = 1, svn = 2, appdata = 3, user = 4, desktop = 5, data = 6, none = 7 };

enum class Axis : int32_t { unknown = 0, cursor = 1 };

// Zero is PRESSED and there is no unknown, so a value-initialised ButtonState reads as pressed.
enum class ButtonState : int32_t { PRESSED = 0, HELD = 1, RELEASED = 2, UP = 3 };

enum class WindowState : int32_t { unknown = 0, minimized = 1, maximized = 2, fullscreen = 3, windowed = 4 };

enum class ColliderShape : int32_t { unknown = 0, point = 1, circle = 2, oval = 3, aabb = 4, polygon = 5 };

enum class CursorIconState : int32_t {
  unknown = 0, any = 1, default_state = 2, hovering = 3, harvestable = 4, planting = 5,
  mangosteen_plant = 6, starfruit_plant = 7, pumpkin_plant = 8, dragonfruit_plant = 9
};

// The enumerator names follow the button names where those are identifiers.
enum class Button : int32_t {
  // Only the first value is written and the rest count up, which makes A 4, num_0 30 and
  // gamepad_start 89. A name inserted in the middle shifts the number of every later one.
  unknown = 0, mouse_left, mouse_right, mouse_middle,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  num_0, num_1, num_2, num_3, num_4, num_5, num_6, num_7, num_8, num_9,
  esc, tab, caps, left_shift, left_control, left_system, left_alt, backspace, enter,
  right_shift, right_control, menu, right_system, right_alt, spacebar,
  grave, minus, equals, left_bracket, right_bracket, backslash, semicolon, apostrophe,
  comma, period, slash, insert, home, page_up, delete_key, end, page_down,
  up_arrow, left_arrow, down_arrow, right_arrow,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  gamepad_select, gamepad_start
};
// One past the last value: gamepad_start is 89, so an array of this size has a slot for each
// button. Nothing ties the number to the enumeration, so it has to be changed by hand when a
// button is added.
inline constexpr int32_t button_count = 90;

namespace game {
enum class Corner : int32_t { unknown = 0, cornerNorth = 1, cornerSouth = 2, cornerEast = 3, cornerWest = 4 };
// Here unknown comes last, so a zero value means sunrise, whereas a zero Corner is unknown.
enum class Cycle : int32_t { sunrise = 0, day = 1, sunset = 2, night = 3, unknown = 4 };
}  // namespace game

// The value-to-name table of a name table; of two names for one value the later wins.
template <class Name, class Value>
std::map<Value, Name> reverse_map(const std::map<Name, Value>& from_name) {
  std::map<Value, Name> result;
  // The map is walked in sorted order of the names, so "later" refers to that order and not to the
  // written list: with "a" and "b" both naming 1, "b" remains.
  for (const auto& [name, value] : from_name) result[value] = name;
  return result;
}

extern const std::map<std::string, Axis> axis_from_name;
extern const std::map<Axis, std::string> axis_to_name;
extern const std::map<std::string, Button> button_from_name;
extern const std::map<Button, std::string> button_to_name;
extern const std::map<std::string, ButtonState> button_state_from_name;
extern const std::map<ButtonState, std::string> button_state_to_name;
extern const std::map<std::string, PathRoot> path_root_from_name;
extern const std::map<PathRoot, std::string> path_root_to_name;
extern const std::map<std::string, WindowState> window_state_from_name;
extern const std::map<WindowState, std::string> window_state_to_name;
extern const std::map<std::string, ColliderShape> collider_shape_from_name;
extern const std::map<ColliderShape, std::string> collider_shape_to_name;
extern const std::map<std::string, CursorIconState> cursor_icon_state_from_name;
extern const std::map<CursorIconState, std::string> cursor_icon_state_to_name;
extern const std::map<std::string, game::Corner> corner_from_name;
extern const std::map<game::Corner, std::string> corner_to_name;
extern const std::map<std::string, game::Cycle> cycle_from_name;
extern const std::map<game::Cycle, std::string> cycle_to_name;

// Lets templates (the JSON codecs, the editor's combo) find an enumeration's tables.
template <class E>
struct EnumNames;

// The accessors return references, so no table is copied. The closing semicolon is left to the
// line that uses the macro.
#define CORVALE_ENUM_NAMES(Enum, from, to)                                      \
  template <>                                                                  \
  struct EnumNames<Enum> {                                                     \
    static const std::map<std::string, Enum>& from_name() { return from; }    \
    static const std::map<Enum, std::string>& to_name() { return to; }        \
  }

CORVALE_ENUM_NAMES(Axis, axis_from_name, axis_to_name);
CORVALE_ENUM_NAMES(Button, button_from_name, button_to_name);
CORVALE_ENUM_NAMES(ButtonState, button_state_from_name, button_state_to_name);
CORVALE_ENUM_NAMES(PathRoot, path_root_from_name, path_root_to_name);
CORVALE_ENUM_NAMES(WindowState, window_state_from_name, window_state_to_name);
CORVALE_ENUM_NAMES(ColliderShape, collider_shape_from_name, collider_shape_to_name);
CORVALE_ENUM_NAMES(CursorIconState, cursor_icon_state_from_name, cursor_icon_state_to_name);
CORVALE_ENUM_NAMES(game::Corner, corner_from_name, corner_to_name);
CORVALE_ENUM_NAMES(game::Cycle, cycle_from_name, cycle_to_name);

#undef CORVALE_ENUM_NAMES

// Without a specialisation EnumNames<E> is an incomplete type, which makes the expression invalid
// and the concept false instead of stopping the build.
template <class E>
concept NamedEnum = requires { EnumNames<E>::from_name(); };

}  // namespace Corvale
