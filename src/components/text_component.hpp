#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvale {

// One character position of a counter shown with glyph sheets.
class TextComponent : public Type<Component, TextComponent> {
 public:
  static constexpr const char* type_key_text = "text";
  static const Schema schema;

  // The counter shown.
  std::string property;
  // Position in the row; 0 is the leftmost.
  int32_t offset = 0;
  // Makes every row of this align key left-aligned.
  bool left_align = false;
  // The row: the entities of one counter with one align key show the number together.
  std::string align_key;
};

// The decimal text of the integer nearest to a displayed counter value (halves away
// from zero); a value that is no number shows as 0.
std::string counter_text(float displayed);

// The character shown at offset in a row whose highest offset is highest: from the
// left in a left-aligned row, else with the last character at highest. "" is the blank
// glyph.
std::string row_glyph(std::string_view text, int32_t offset, int32_t highest, bool left_aligned);

}  // namespace Corvale
