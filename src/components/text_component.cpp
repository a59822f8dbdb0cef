/*
 * Turns a counter's value into text and picks the single character that each position of its row
 * shows.
 */
#include "components/text_component.hpp"

#include "core/reflection/binding.hpp"

#include <cmath>

namespace Corvale {

const Schema TextComponent::schema{3, {
    bind<&TextComponent::property>("property"),
    bind<&TextComponent::offset>("offset"),
    bind<&TextComponent::left_align>("left_align"),
    bind<&TextComponent::align_key>("align_key"),
}};

std::string counter_text(float displayed) {
  // llround has no defined result for NaN or infinity, so these are caught before it.
  if (!std::isfinite(displayed)) return "0";
  return std::to_string(std::llround(static_cast<double>(displayed)));
}

std::string row_glyph(std::string_view text, int32_t offset, int32_t highest, bool left_aligned) {
  const auto length = static_cast<int64_t>(text.size());
  // Right-aligned "123" with highest 4 starts at offset 2: offset 4 gives index 2, "3", and offset
  // 1 gives -1, blank. A text longer than the row loses its leading characters.
  const int64_t index = left_aligned ? int64_t{offset} : int64_t{offset} - (int64_t{highest} - length + 1);
  if (index < 0 || index >= length) return "";
  return std::string(1, text[static_cast<std::size_t>(index)]);
}

}  // namespace Corvale
