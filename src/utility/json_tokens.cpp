/*
 * Covers the edits that do more than append: growing, resizing, erasing and inserting. Each keeps
 * the byte run and the end offsets in step, so that the last offset equals the byte count between
 * edits.
 */
#include "utility/json_tokens.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace Corvale::json {

namespace {
constexpr std::size_t max_bytes = UINT32_MAX;
constexpr std::size_t first_capacity = 256;
}  // namespace

Tokens::Tokens(std::initializer_list<std::string_view> tokens) {
  ends_.reserve(tokens.size());
  for (std::string_view token : tokens) push_back(token);
}

void Tokens::grow(std::size_t extra) {
  const std::size_t size = bytes_.size();
  // Compared by subtraction, since size + extra could wrap.
  if (extra > max_bytes - size) throw std::length_error("JSON tokens beyond 4 GiB");
  // Doubling keeps repeated appends cheap: with 256 bytes full and 10 more needed, 512 are
  // reserved.
  bytes_.reserve(std::min(max_bytes, std::max({first_capacity, size + extra, bytes_.capacity() * 2})));
}

void Tokens::resize(std::size_t count) {
  if (count <= ends_.size()) {
    ends_.resize(count);
    bytes_.resize(ends_.empty() ? 0 : ends_.back());
    return;
  }
  // The added tokens are empty because they end where the bytes already end.
  ends_.resize(count, static_cast<std::uint32_t>(bytes_.size()));
}

Tokens::const_iterator Tokens::erase(const_iterator position) {
  const std::size_t index = position.index();
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  const std::size_t length = ends_[index] - begin;
  const std::size_t after = bytes_.size() - begin - length;
  if (after > 0) std::memmove(bytes_.data() + begin, bytes_.data() + begin + length, after);
  bytes_.resize(bytes_.size() - length);
  ends_.erase(index);
  // Later tokens moved down: erasing the second of ends 1, 3, 4 leaves 1, 2.
  for (std::size_t i = index; i < ends_.size(); ++i) ends_[i] -= static_cast<std::uint32_t>(length);
  return {this, index};
}

void Tokens::insert_into_last(std::size_t offset, std::string_view text) {
  const std::size_t begin = ends_.size() < 2 ? 0 : ends_[ends_.size() - 2];
  const std::size_t size = bytes_.size();
  if (begin + offset > size) throw std::out_of_range("offset beyond the last token");
  const std::size_t at = begin + offset;
  // Growing may move the bytes, so text must not be a view into this list.
  if (bytes_.capacity() - size < text.size()) grow(text.size());
  bytes_.extend(text.size());
  if (size > at && !text.empty()) std::memmove(bytes_.data() + at + text.size(), bytes_.data() + at, size - at);
  if (!text.empty()) std::memcpy(bytes_.data() + at, text.data(), text.size());
  ends_.back() = static_cast<std::uint32_t>(bytes_.size());
}

}  // namespace Corvale::json
