/*
 * Holds a few malloc'd blocks per thread and hands them out again. Ownership moves with the
 * pointer: a block that take returns is no longer tracked here, and one passed to give must not be
 * used afterwards. Both keep the byte total in step with the held sizes.
 */
#include "utility/trivial_array.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace Corvale::kept_blocks {

namespace {

constexpr std::size_t most_blocks = 4;
constexpr std::size_t most_bytes = 32 * 1024 * 1024;

struct Block {
  void* memory = nullptr;
  std::size_t size = 0;
};

// Constant-initialised, so it still answers while the thread's cache is destroyed and
// after: arrays that die later free their blocks.
thread_local bool cache_alive = false;

struct Cache {
  Cache() { cache_alive = true; }
  ~Cache() {
    cache_alive = false;
    drop();
  }
  void drop() {
    for (Block& block : blocks) {
      std::free(block.memory);
      block = {};
    }
    bytes = 0;
  }
  std::array<Block, most_blocks> blocks{};
  std::size_t bytes = 0;
};

// The first call on a thread builds kept, which sets the flag before it is read.
Cache* cache() {
  thread_local Cache kept;
  return cache_alive ? &kept : nullptr;
}

}  // namespace

void* take(std::size_t bytes, std::size_t& size) {
  Cache* kept = cache();
  if (!kept) return nullptr;
  Block* largest = nullptr;
  for (Block& block : kept->blocks) {
    if (block.memory && (!largest || block.size > largest->size)) largest = &block;
  }
  // If the largest is too small, so are the rest; size is then left unwritten.
  if (!largest || largest->size < bytes) return nullptr;
  void* memory = largest->memory;
  size = largest->size;
  kept->bytes -= largest->size;
  *largest = {};
  return memory;
}

void give(void* block, std::size_t size) {
  // A block above the limit could never fit, and the loop below would empty the cache in vain.
  if (size < smallest || size > most_bytes) {
    std::free(block);
    return;
  }
  Cache* kept = cache();
  if (!kept) {
    std::free(block);
    return;
  }
  // Room is made by freeing the smallest kept blocks first.
  while (kept->bytes + size > most_bytes || std::none_of(kept->blocks.begin(), kept->blocks.end(),
                                                         [](const Block& b) { return b.memory == nullptr; })) {
    Block* smallest_kept = nullptr;
    for (Block& held : kept->blocks) {
      if (held.memory && (!smallest_kept || held.size < smallest_kept->size)) smallest_kept = &held;
    }
    // With 20 and 8 MB kept, giving 10 MB frees the 8; giving 6 MB frees the 6 itself.
    if (!smallest_kept || smallest_kept->size > size) {
      // Everything kept is larger: this one is the one to let go.
      std::free(block);
      return;
    }
    std::free(smallest_kept->memory);
    kept->bytes -= smallest_kept->size;
    *smallest_kept = {};
  }
  // The loop above ends only with a free slot, so the block finds a place.
  for (Block& held : kept->blocks) {
    if (!held.memory) {
      held = {block, size};
      kept->bytes += size;
      return;
    }
  }
}

void drop_all() {
  if (Cache* kept = cache()) kept->drop();
}

std::size_t kept_bytes() {
  Cache* kept = cache();
  return kept ? kept->bytes : 0;
}

}  // namespace Corvale::kept_blocks
