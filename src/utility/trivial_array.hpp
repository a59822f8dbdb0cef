#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace Corvale {

// A growable array of plain values grown by realloc, which moves a large block by
// remapping its pages where a vector would copy it and touch fresh memory twice.
template <class T>
class TrivialArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "TrivialArray<T>: T must be a plain value (trivially copyable and destructible); "
                "use std::vector for anything else");

 public:
  TrivialArray() = default;
  TrivialArray(const TrivialArray& other) { assign(other); }
  TrivialArray& operator=(const TrivialArray& other) {
    if (this != &other) assign(other);
    return *this;
  }
  TrivialArray(TrivialArray&& other) noexcept
      : values_(std::move(other.values_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TrivialArray& operator=(TrivialArray&& other) noexcept {
    if (this != &other) {
      values_ = std::move(other.values_);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  const T* data() const { return values_.get(); }
  T* data() { return values_.get(); }
  const T& operator[](std::size_t index) const { return values_.get()[index]; }
  T& operator[](std::size_t index) { return values_.get()[index]; }
  const T& back() const { return values_.get()[size_ - 1]; }
  T& back() { return values_.get()[size_ - 1]; }
  operator std::span<const T>() const { return {values_.get(), size_}; }

  [[gnu::always_inline]] inline void push_back(T value) {
    if (size_ == capacity_) reserve(std::max<std::size_t>(first_capacity, capacity_ * 2));
    values_.get()[size_++] = value;
  }
  // Adds count values at the end, left for the caller to write, within the room that
  // reserve made: the caller knows better how the room should grow.
  [[gnu::always_inline]] inline T* extend(std::size_t count) {
    T* at = values_.get() + size_;
    size_ += count;
    return at;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  // Cuts to `count` values, or fills up to it with `value`.
  void resize(std::size_t count, T value = T{}) {
    if (count > capacity_) reserve(count);
    if (count > size_) std::fill(values_.get() + size_, values_.get() + count, value);
    size_ = count;
  }
  void erase(std::size_t index) {
    std::memmove(values_.get() + index, values_.get() + index + 1, (size_ - index - 1) * sizeof(T));
    --size_;
  }
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    T* grown = static_cast<T*>(std::realloc(values_.get(), capacity * sizeof(T)));
    if (grown == nullptr) throw std::bad_alloc();
    static_cast<void>(values_.release());
    values_.reset(grown);
    capacity_ = capacity;
  }

  // Compares the bytes, which for the integers it holds is comparing the values.
  friend bool operator==(const TrivialArray& a, const TrivialArray& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_ * sizeof(T)) == 0);
  }

 private:
  static constexpr std::size_t first_capacity = 64;
  struct Free {
    void operator()(T* values) const { std::free(values); }
  };
  void assign(const TrivialArray& other) {
    size_ = 0;
    reserve(other.size_);
    if (other.size_ > 0) std::memcpy(values_.get(), other.data(), other.size_ * sizeof(T));
    size_ = other.size_;
  }

  std::unique_ptr<T, Free> values_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace Corvale
