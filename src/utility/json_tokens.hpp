#pragma once

#include "utility/trivial_array.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The appends are a few instructions each and run once per token: they are inlined
// even where the compiler would rather call them.
#define CORVALE_TOKENS_INLINE [[gnu::always_inline]] inline

namespace Corvale::json {

// A list of JSON tokens kept as one run of bytes plus where each token ends, so that
// writing a value costs no allocation per token and joining the list is a copy.
// Tokens are read back as views into that run: a view lasts until the list changes.
class Tokens {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const Tokens* tokens, std::size_t index) : tokens_(tokens), index_(index) {}

    std::string_view operator*() const { return (*tokens_)[index_]; }
    std::string_view operator[](difference_type n) const { return (*tokens_)[index_ + static_cast<std::size_t>(n)]; }
    const_iterator& operator++() { return ++index_, *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++index_; return old; }
    const_iterator& operator--() { return --index_, *this; }
    const_iterator operator--(int) { const_iterator old = *this; --index_; return old; }
    const_iterator& operator+=(difference_type n) { return index_ += static_cast<std::size_t>(n), *this; }
    const_iterator& operator-=(difference_type n) { return index_ -= static_cast<std::size_t>(n), *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

    std::size_t index() const { return index_; }

   private:
    const Tokens* tokens_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;
  using value_type = std::string_view;
  using size_type = std::size_t;

  Tokens() = default;
  Tokens(std::initializer_list<std::string_view> tokens);
  Tokens(const Tokens& other) = default;
  Tokens& operator=(const Tokens& other) = default;
  Tokens(Tokens&& other) noexcept = default;
  Tokens& operator=(Tokens&& other) noexcept = default;
  ~Tokens() = default;

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }

  std::string_view operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_.data() + begin, ends_[index] - begin);
  }
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[ends_.size() - 1]; }

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, ends_.size()}; }

  CORVALE_TOKENS_INLINE void push_back(std::string_view token) {
    append(token);
    end_token();
  }
  CORVALE_TOKENS_INLINE void emplace_back(std::string_view token) { push_back(token); }
  void emplace_back(const char* first, const char* last) {
    push_back(std::string_view(first, static_cast<std::size_t>(last - first)));
  }
  // The one-character tokens are most of a list; they skip the length handling.
  CORVALE_TOKENS_INLINE void emplace_back(char punctuation) {
    append(punctuation);
    end_token();
  }

  // A writer that builds its token in pieces appends them and then ends the token;
  // nothing else may change the list in between.
  CORVALE_TOKENS_INLINE void append(std::string_view bytes) {
    if (bytes_.capacity() - bytes_.size() < bytes.size()) grow(bytes.size());
    char* out = bytes_.extend(bytes.size());
    // Most tokens are a few bytes: copied here rather than by a library call.
    if (bytes.size() <= 16) {
      for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = bytes[i];
    } else {
      std::memcpy(out, bytes.data(), bytes.size());
    }
  }
  CORVALE_TOKENS_INLINE void append(char byte) {
    if (bytes_.capacity() == bytes_.size()) grow(1);
    *bytes_.extend(1) = byte;
  }
  CORVALE_TOKENS_INLINE void end_token() { ends_.push_back(static_cast<std::uint32_t>(bytes_.size())); }

  void pop_back() {
    ends_.pop_back();
    bytes_.resize(ends_.empty() ? 0 : ends_.back());
  }
  // Keeps the first count tokens; a larger count appends empty tokens.
  void resize(std::size_t count);
  const_iterator erase(const_iterator position);
  void clear() {
    ends_.clear();
    bytes_.clear();
  }

  // Inserts text into the last token at a byte offset (a key turned into a replacing
  // key after it was written).
  void insert_into_last(std::size_t offset, std::string_view text);

  // Every token's bytes in order, with nothing between them.
  std::string_view text() const { return std::string_view(bytes_.data(), bytes_.size()); }
  // Where each token ends in text(), in order.
  std::span<const std::uint32_t> ends() const { return ends_; }

  friend bool operator==(const Tokens& a, const Tokens& b) { return a.ends_ == b.ends_ && a.text() == b.text(); }

 private:
  // Makes room for at least extra more bytes. Offsets of 32 bits keep the boundaries
  // small; no JSON text the program writes comes near 4 GiB, and a list that would
  // is refused rather than cut.
  void grow(std::size_t extra);

  TrivialArray<char> bytes_;
  TrivialArray<std::uint32_t> ends_;
};

}  // namespace Corvale::json

#undef CORVALE_TOKENS_INLINE
