#pragma once

#include "core/graphics/mesh.hpp"
#include "core/graphics/shader.hpp"
#include "core/graphics/texture_instance.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvale {

// One queued draw: an instance staged in its shader, drawn with a mesh and a texture.
// The renderer owns all three for at least the frame, so the queue holds plain
// pointers and queuing a sprite costs no reference counting.
struct RenderEntry {
  Shader* shader = nullptr;
  Mesh* mesh = nullptr;
  TextureInstance* texture_instance = nullptr;
  float depth = 0.0f;
  int32_t instance = 0;
  // The queuing order, the last sort key: equal entries keep the order of their draws.
  uint32_t sequence = 0;
};

// Back to front: smaller depth first; at one depth equal textures come together, and
// equal entries keep the order in which they were queued.
struct RenderEntryOrder {
  bool operator()(const RenderEntry& a, const RenderEntry& b) const {
    if (a.depth != b.depth) return a.depth < b.depth;
    if (a.texture_instance != b.texture_instance) {
      // One instance has one key, so only distinct instances need their keys compared.
      const int order = compare_texture_instances(a.texture_instance, b.texture_instance);
      if (order != 0) return order < 0;
    }
    return a.sequence < b.sequence;
  }
};

// A vector filled during the frame and sorted once, when it is first read; its
// storage is kept from frame to frame, so a steady frame allocates nothing per draw.
class RenderQueue {
 public:
  using Entries = std::vector<RenderEntry>;

  void insert(RenderEntry entry) {
    entry.sequence = static_cast<uint32_t>(entries_.size());
    entries_.push_back(entry);
    sorted_ = entries_.size() <= 1;
  }
  void clear() {
    entries_.clear();
    sorted_ = true;
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  // In draw order.
  const Entries& entries() const;

  // Copies every entry's instance into its shader's submission, in queue order.
  void submit() const;
  // Draws runs of entries that share shader, mesh and texture instance, one instanced
  // draw per run; returns the number of draws made.
  uint32_t draw() const;

 private:
  // Sorts by one integer key per entry (the depth's bits in order, then the rank of
  // its texture instance among this frame's instances), stably, so that equal keys
  // keep the queuing order.
  void sort() const;

  struct SortKey {
    uint64_t depth_and_rank = 0;
    uint32_t index = 0;  // of the entry in entries_
  };
  mutable Entries entries_;
  mutable Entries sorted_entries_;
  mutable std::vector<SortKey> keys_;
  mutable std::vector<SortKey> keys_scratch_;
  mutable std::vector<TextureInstance*> instances_;
  mutable bool sorted_ = true;
};

}  // namespace Corvale
