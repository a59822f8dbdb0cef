#include "utility/json_tokens.hpp"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

namespace Corvale::json {

namespace {
constexpr std::size_t max_bytes = UINT32_MAX;
constexpr std::size_t first_capacity = 256;
}  // namespace

Tokens::Tokens(std::initializer_list<std::string_view> tokens) {
  ends_.reserve(tokens.size());
  for (std::string_view token : tokens) push_back(token);
}

Tokens::Tokens(const Tokens& other) : ends_(other.ends_) { append(other.text()); }

Tokens& Tokens::operator=(const Tokens& other) {
  if (this != &other) {
    size_ = 0;
    append(other.text());
    ends_ = other.ends_;
  }
  return *this;
}

Tokens::Tokens(Tokens&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      ends_(std::move(other.ends_)) {
  other.ends_.clear();
}

Tokens& Tokens::operator=(Tokens&& other) noexcept {
  if (this != &other) {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    ends_ = std::move(other.ends_);
    other.ends_.clear();
  }
  return *this;
}

void Tokens::grow(std::size_t extra) {
  if (extra > max_bytes - size_) throw std::length_error("JSON tokens beyond 4 GiB");
  const std::size_t capacity = std::min(max_bytes, std::max({first_capacity, size_ + extra, capacity_ * 2}));
  char* grown = static_cast<char*>(std::realloc(bytes_.get(), capacity));
  if (grown == nullptr) throw std::bad_alloc();
  static_cast<void>(bytes_.release());
  bytes_.reset(grown);
  capacity_ = capacity;
}

void Tokens::resize(std::size_t count) {
  if (count <= ends_.size()) {
    ends_.resize(count);
    size_ = ends_.empty() ? 0 : ends_.back();
    return;
  }
  ends_.resize(count, static_cast<std::uint32_t>(size_));
}

Tokens::const_iterator Tokens::erase(const_iterator position) {
  const std::size_t index = position.index();
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  const std::size_t length = ends_[index] - begin;
  const std::size_t after = size_ - begin - length;
  if (after > 0) std::memmove(bytes_.get() + begin, bytes_.get() + begin + length, after);
  size_ -= length;
  ends_.erase(index);
  for (std::size_t i = index; i < ends_.size(); ++i) ends_[i] -= static_cast<std::uint32_t>(length);
  return {this, index};
}

void Tokens::insert_into_last(std::size_t offset, std::string_view text) {
  const std::size_t begin = ends_.size() < 2 ? 0 : ends_[ends_.size() - 2];
  if (begin + offset > size_) throw std::out_of_range("offset beyond the last token");
  const std::size_t at = begin + offset;
  if (capacity_ - size_ < text.size()) grow(text.size());
  if (size_ > at && !text.empty()) std::memmove(bytes_.get() + at + text.size(), bytes_.get() + at, size_ - at);
  if (!text.empty()) std::memcpy(bytes_.get() + at, text.data(), text.size());
  size_ += text.size();
  ends_.back() = static_cast<std::uint32_t>(size_);
}

}  // namespace Corvale::json
