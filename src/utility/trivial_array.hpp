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

// Large blocks that trivial arrays let go of, kept for the next array of the same thread
// that grows large: writing a few MB into fresh memory costs mostly the page faults of
// touching it (and of giving it back), and a text written after a text (a save of many
// files) takes the same pages again. Bounded: four blocks and 32 MB per thread; what
// does not fit is freed.
namespace kept_blocks {
// Blocks smaller than this go straight back to the allocator.
inline constexpr std::size_t smallest = 64 * 1024;
// A kept block of at least `bytes` (the largest kept), handed over with its size, or
// nullptr when none is large enough.
void* take(std::size_t bytes, std::size_t& size);
// Keeps or frees a block that was allocated with malloc or realloc.
void give(void* block, std::size_t size);
// Frees every block kept for the calling thread; for tests.
void drop_all();
// What the calling thread keeps now, in bytes.
std::size_t kept_bytes();
}  // namespace kept_blocks

// A growable array of plain values grown by realloc, which moves a large block by
// remapping its pages where a vector would copy it and touch fresh memory twice.
template <class T>
class TrivialArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "TrivialArray<T>: T must be a plain value (trivially copyable and destructible); "
                "use std::vector for anything else");

 public:
  TrivialArray() = default;
  ~TrivialArray() { release(); }
  TrivialArray(const TrivialArray& other) { assign(other); }
  TrivialArray& operator=(const TrivialArray& other) {
    if (this != &other) assign(other);
    return *this;
  }
  TrivialArray(TrivialArray&& other) noexcept
      : values_(std::exchange(other.values_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TrivialArray& operator=(TrivialArray&& other) noexcept {
    if (this != &other) {
      release();
      values_ = std::exchange(other.values_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  const T* data() const { return values_; }
  T* data() { return values_; }
  const T& operator[](std::size_t index) const { return values_[index]; }
  T& operator[](std::size_t index) { return values_[index]; }
  const T& back() const { return values_[size_ - 1]; }
  T& back() { return values_[size_ - 1]; }
  operator std::span<const T>() const { return {values_, size_}; }

  [[gnu::always_inline]] inline void push_back(T value) {
    if (size_ == capacity_) reserve(std::max<std::size_t>(first_capacity, capacity_ * 2));
    values_[size_++] = value;
  }
  // Adds count values at the end, left for the caller to write, within the room that
  // reserve made: the caller knows better how the room should grow.
  [[gnu::always_inline]] inline T* extend(std::size_t count) {
    T* at = values_ + size_;
    size_ += count;
    return at;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  // Cuts to `count` values, or fills up to it with `value`.
  void resize(std::size_t count, T value = T{}) {
    if (count > capacity_) reserve(count);
    if (count > size_) std::fill(values_ + size_, values_ + count, value);
    size_ = count;
  }
  void erase(std::size_t index) {
    std::memmove(values_ + index, values_ + index + 1, (size_ - index - 1) * sizeof(T));
    --size_;
  }
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = capacity * sizeof(T);
    if (bytes >= kept_blocks::smallest) {
      // Growing large: a block kept from an earlier array takes the values at once.
      std::size_t kept_size = 0;
      if (void* kept = kept_blocks::take(bytes, kept_size)) {
        const std::size_t size = size_;
        if (size > 0) std::memcpy(kept, values_, size * sizeof(T));
        release();
        values_ = static_cast<T*>(kept);
        size_ = size;
        capacity_ = kept_size / sizeof(T);
        return;
      }
    }
    T* grown = static_cast<T*>(std::realloc(values_, bytes));
    if (grown == nullptr) throw std::bad_alloc();
    values_ = grown;
    capacity_ = capacity;
  }

  // Compares the bytes, which for the integers it holds is comparing the values.
  friend bool operator==(const TrivialArray& a, const TrivialArray& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_ * sizeof(T)) == 0);
  }

 private:
  static constexpr std::size_t first_capacity = 64;
  void assign(const TrivialArray& other) {
    size_ = 0;
    reserve(other.size_);
    if (other.size_ > 0) std::memcpy(values_, other.data(), other.size_ * sizeof(T));
    size_ = other.size_;
  }
  // Lets go of the block: kept for the thread's next large array, or freed.
  void release() {
    if (values_) kept_blocks::give(values_, capacity_ * sizeof(T));
    values_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }

  T* values_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace Corvale
