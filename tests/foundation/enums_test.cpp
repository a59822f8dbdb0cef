/*
 * Checks the lookup tables between enumerators and their stored names, in both directions. A typed
 * test runs one round trip over a list of enumerations, each paired with the number of values it
 * should have. Plain tests then pin what the round trip cannot see: the exact spellings, their
 * order and a few numeric values. The last test feeds a small map to the inversion helper, to fix
 * which name wins when two share a value.
 */
#include "utility/enums.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace Corvale {
namespace {

// Each table covers its enumeration's values 0..count-1, and the two tables are
// exact inverses of each other.
template <class E, int32_t N>
struct Counted {
  using Enum = E;
  // Written out by hand for most entries of the list, so adding or removing an enumerator fails
  // the size check until the number here is changed too.
  static constexpr int32_t count = N;
};

template <class T>
class EnumTableTest : public ::testing::Test {};

using AllEnums = ::testing::Types<Counted<Axis, 2>, Counted<Button, button_count>, Counted<ButtonState, 4>,
                                  Counted<PathRoot, 8>, Counted<WindowState, 5>, Counted<ColliderShape, 6>,
                                  Counted<CursorIconState, 10>, Counted<game::Corner, 5>, Counted<game::Cycle, 5>>;
TYPED_TEST_SUITE(EnumTableTest, AllEnums);

// Equal sizes plus a hit for each value from 0 to count-1 leave no room for extra or doubled
// names. The size checks are assertions because the walk below relies on them.
TYPED_TEST(EnumTableTest, NamesAndValuesRoundTrip) {
  using E = typename TypeParam::Enum;
  const auto& from_name = EnumNames<E>::from_name();
  const auto& to_name = EnumNames<E>::to_name();
  ASSERT_EQ(from_name.size(), static_cast<std::size_t>(TypeParam::count));
  ASSERT_EQ(to_name.size(), from_name.size());
  for (int32_t value = 0; value < TypeParam::count; ++value) {
    auto found = to_name.find(static_cast<E>(value));
    ASSERT_NE(found, to_name.end()) << "value " << value;
    EXPECT_EQ(from_name.at(found->second), static_cast<E>(value)) << found->second;
  }
}

TEST(EnumTables, ButtonNamesInValueOrder) {
  const std::string expected =
      "unknown mouse_left mouse_right mouse_middle A B C D E F G H I J K L M N O P Q R S T U V W X Y Z "
      "0 1 2 3 4 5 6 7 8 9 esc tab caps left_shift left_control left_system left_alt backspace enter "
      "right_shift right_control menu right_system right_alt spacebar ` - = [ ] backslash : ' , . / "
      "insert home page_up delete end page_down up_arrow left_arrow down_arrow right_arrow "
      "f1 f2 f3 f4 f5 f6 f7 f8 f9 f10 f11 f12 gamepad_select gamepad_start";
  std::ostringstream names;
  // The separator is left out just for unknown, so the text matches only if unknown comes first in
  // the iteration.
  for (const auto& [value, name] : button_to_name) names << (value == Button::unknown ? "" : " ") << name;
  EXPECT_EQ(names.str(), expected);
  EXPECT_EQ(button_from_name.at(":"), Button::semicolon);
  EXPECT_EQ(button_from_name.at("`"), Button::grave);
  EXPECT_EQ(button_to_name.at(Button::gamepad_start), "gamepad_start");
  // The list above holds 90 names counted from 0, so the last one has the value 89.
  EXPECT_EQ(static_cast<int32_t>(Button::gamepad_start), 89);
}

TEST(EnumTables, NamesThatMatterToStoredFiles) {
  EXPECT_EQ(cycle_from_name.at("unknown"), game::Cycle::unknown);
  EXPECT_EQ(static_cast<int32_t>(game::Cycle::unknown), 4);
  EXPECT_EQ(path_root_from_name.at("unknown"), PathRoot::unknown);
  EXPECT_EQ(corner_from_name.at("cornerNorth"), game::Corner::cornerNorth);
  // Lookup is case-sensitive: the same letters in lower case are no key.
  EXPECT_EQ(corner_from_name.count("cornernorth"), 0u);
  EXPECT_EQ(cursor_icon_state_to_name.at(CursorIconState::default_state), "default");
  EXPECT_EQ(button_state_to_name.at(ButtonState::RELEASED), "RELEASED");
  EXPECT_EQ(window_state_from_name.at("fullscreen"), WindowState::fullscreen);
}

// The source map is walked in key order, so "a" stores 1 first and "b" then overwrites it, giving
// {1: "b"}.
TEST(EnumTables, ReverseMapKeepsTheLaterNameOfASharedValue) {
  const std::map<std::string, int> names = {{"b", 1}, {"a", 1}, {"c", 2}};
  EXPECT_EQ(reverse_map(names), (std::map<int, std::string>{{1, "b"}, {2, "c"}}));
}

}  // namespace
}  // namespace Corvale
