#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace Corvale {

// Equality of two short texts (names, keys) compared a word at a time: checked on every
// draw of every sprite, where a library call per comparison costs more than the bytes.
inline bool short_text_equal(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const char* left = a.data();
  const char* right = b.data();
  auto word = [](const char* at) {
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  if (size >= sizeof(uint64_t)) {
    // Whole words, then the last word again from the end (it may overlap the one before).
    for (std::size_t i = 0; i + sizeof(uint64_t) < size; i += sizeof(uint64_t)) {
      if (word(left + i) != word(right + i)) return false;
    }
    return word(left + size - sizeof(uint64_t)) == word(right + size - sizeof(uint64_t));
  }
  // Shorter texts the same way with two halves that may overlap.
  auto half = [](const char* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  if (size >= sizeof(uint32_t)) {
    return half(left) == half(right) && half(left + size - sizeof(uint32_t)) == half(right + size - sizeof(uint32_t));
  }
  if (size >= 2) return left[0] == right[0] && left[1] == right[1] && left[size - 1] == right[size - 1];
  return size == 0 || left[0] == right[0];
}

}  // namespace Corvale
