/*
 * Holds the tables that translate enumeration values to and from their text names. Each pair
 * starts from a handwritten map of name to value, and reverse_map derives the value-to-name map
 * from it, so a new name is entered in one place. The maps are filled at start-up, in the order
 * written here, and stay constant afterwards. Code in another source file that runs during its own
 * static initialisation cannot count on them being filled yet. Look-ups match the exact spelling,
 * including upper and lower case.
 */
#include "utility/enums.hpp"

// Each reverse table follows its name table in this file, so the name table is
// complete when the reverse table is built at start-up.
namespace Corvale {

// The header declares these tables extern, which gives them external linkage; a const at namespace
// level without that would be private to this file.
const std::map<std::string, Axis> axis_from_name = {
    {"unknown", Axis::unknown},
    {"cursor", Axis::cursor},
};
// Here Axis::cursor gives "cursor". The map is const and so has no operator[]; look-ups go through
// find or at.
const std::map<Axis, std::string> axis_to_name = reverse_map(axis_from_name);

// Every enumerator of Button has exactly one name here, 90 in all, which equals button_count. A
// button added to the enumeration without an entry would be absent from both tables. Some names
// differ from their enumerators because C++ does not allow them as identifiers: "1" stands for
// num_1 and "delete" for delete_key.
const std::map<std::string, Button> button_from_name = {
    {"unknown", Button::unknown},
    {"mouse_left", Button::mouse_left},
    {"mouse_right", Button::mouse_right},
    {"mouse_middle", Button::mouse_middle},
    {"A", Button::A}, {"B", Button::B}, {"C", Button::C}, {"D", Button::D}, {"E", Button::E},
    {"F", Button::F}, {"G", Button::G}, {"H", Button::H}, {"I", Button::I}, {"J", Button::J},
    {"K", Button::K}, {"L", Button::L}, {"M", Button::M}, {"N", Button::N}, {"O", Button::O},
    {"P", Button::P}, {"Q", Button::Q}, {"R", Button::R}, {"S", Button::S}, {"T", Button::T},
    {"U", Button::U}, {"V", Button::V}, {"W", Button::W}, {"X", Button::X}, {"Y", Button::Y},
    {"Z", Button::Z},
    {"0", Button::num_0}, {"1", Button::num_1}, {"2", Button::num_2}, {"3", Button::num_3},
    {"4", Button::num_4}, {"5", Button::num_5}, {"6", Button::num_6}, {"7", Button::num_7},
    {"8", Button::num_8}, {"9", Button::num_9},
    {"esc", Button::esc},
    {"tab", Button::tab},
    {"caps", Button::caps},
    {"left_shift", Button::left_shift},
    {"left_control", Button::left_control},
    {"left_system", Button::left_system},
    {"left_alt", Button::left_alt},
    {"backspace", Button::backspace},
    {"enter", Button::enter},
    {"right_shift", Button::right_shift},
    {"right_control", Button::right_control},
    {"menu", Button::menu},
    {"right_system", Button::right_system},
    {"right_alt", Button::right_alt},
    {"spacebar", Button::spacebar},
    {"`", Button::grave},
    {"-", Button::minus},
    {"=", Button::equals},
    {"[", Button::left_bracket},
    {"]", Button::right_bracket},
    {"backslash", Button::backslash},
    {":", Button::semicolon},
    {"'", Button::apostrophe},
    {",", Button::comma},
    {".", Button::period},
    {"/", Button::slash},
    {"insert", Button::insert},
    {"home", Button::home},
    {"page_up", Button::page_up},
    {"delete", Button::delete_key},
    {"end", Button::end},
    {"page_down", Button::page_down},
    {"up_arrow", Button::up_arrow},
    {"left_arrow", Button::left_arrow},
    {"down_arrow", Button::down_arrow},
    {"right_arrow", Button::right_arrow},
    {"f1", Button::f1}, {"f2", Button::f2}, {"f3", Button::f3}, {"f4", Button::f4},
    {"f5", Button::f5}, {"f6", Button::f6}, {"f7", Button::f7}, {"f8", Button::f8},
    {"f9", Button::f9}, {"f10", Button::f10}, {"f11", Button::f11}, {"f12", Button::f12},
    {"gamepad_select", Button::gamepad_select},
    {"gamepad_start", Button::gamepad_start},
};
// The names come back as spelled above: Button::num_1 gives "1" and Button::grave gives "`", not
// the enumerator's name.
const std::map<Button, std::string> button_to_name = reverse_map(button_from_name);

// These names are upper case, so "pressed" is not found. This is the one enumeration here without
// an unknown value, so a caller needs its own answer for a name that is not in the table.
const std::map<std::string, ButtonState> button_state_from_name = {
    {"PRESSED", ButtonState::PRESSED},
    {"HELD", ButtonState::HELD},
    {"RELEASED", ButtonState::RELEASED},
    {"UP", ButtonState::UP},
};
const std::map<ButtonState, std::string> button_state_to_name = reverse_map(button_state_from_name);

// Some roots lead to the same folder when resolved: svn and appdata share the save folder, unknown
// and data share the data folder beside the program. As separate values they each keep their own
// name on the way back.
const std::map<std::string, PathRoot> path_root_from_name = {
    {"unknown", PathRoot::unknown}, {"exe", PathRoot::exe},   {"svn", PathRoot::svn},
    {"appdata", PathRoot::appdata}, {"user", PathRoot::user}, {"desktop", PathRoot::desktop},
    {"data", PathRoot::data},       {"none", PathRoot::none},
};
const std::map<PathRoot, std::string> path_root_to_name = reverse_map(path_root_from_name);

const std::map<std::string, WindowState> window_state_from_name = {
    {"unknown", WindowState::unknown},       {"minimized", WindowState::minimized},
    {"maximized", WindowState::maximized},   {"fullscreen", WindowState::fullscreen},
    {"windowed", WindowState::windowed},
};
const std::map<WindowState, std::string> window_state_to_name = reverse_map(window_state_from_name);

const std::map<std::string, ColliderShape> collider_shape_from_name = {
    {"unknown", ColliderShape::unknown}, {"point", ColliderShape::point}, {"circle", ColliderShape::circle},
    {"oval", ColliderShape::oval},       {"aabb", ColliderShape::aabb},   {"polygon", ColliderShape::polygon},
};
const std::map<ColliderShape, std::string> collider_shape_to_name = reverse_map(collider_shape_from_name);

// The text "default" maps to default_state, since default is a C++ keyword.
const std::map<std::string, CursorIconState> cursor_icon_state_from_name = {
    {"unknown", CursorIconState::unknown},
    {"any", CursorIconState::any},
    {"default", CursorIconState::default_state},
    {"hovering", CursorIconState::hovering},
    {"harvestable", CursorIconState::harvestable},
    {"planting", CursorIconState::planting},
    {"mangosteen_plant", CursorIconState::mangosteen_plant},
    {"starfruit_plant", CursorIconState::starfruit_plant},
    {"pumpkin_plant", CursorIconState::pumpkin_plant},
    {"dragonfruit_plant", CursorIconState::dragonfruit_plant},
};
const std::map<CursorIconState, std::string> cursor_icon_state_to_name = reverse_map(cursor_icon_state_from_name);

// The prefix is part of the name: "cornerNorth" is found, "north" is not.
const std::map<std::string, game::Corner> corner_from_name = {
    {"unknown", game::Corner::unknown},         {"cornerNorth", game::Corner::cornerNorth},
    {"cornerSouth", game::Corner::cornerSouth}, {"cornerEast", game::Corner::cornerEast},
    {"cornerWest", game::Corner::cornerWest},
};
const std::map<game::Corner, std::string> corner_to_name = reverse_map(corner_from_name);

const std::map<std::string, game::Cycle> cycle_from_name = {
    {"sunrise", game::Cycle::sunrise}, {"day", game::Cycle::day},         {"sunset", game::Cycle::sunset},
    {"night", game::Cycle::night},     {"unknown", game::Cycle::unknown},
};
const std::map<game::Cycle, std::string> cycle_to_name = reverse_map(cycle_from_name);

}  // namespace Corvale
