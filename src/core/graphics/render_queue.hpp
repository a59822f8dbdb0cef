#pragma once

#include "core/graphics/mesh.hpp"
#include "core/graphics/shader.hpp"
#include "core/graphics/texture_instance.hpp"

#include <cstdint>
#include <memory>
#include <set>

namespace Corvale {

// One queued draw: an instance staged in its shader, drawn with a mesh and a texture.
struct RenderEntry {
  std::shared_ptr<Shader> shader;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<TextureInstance> texture_instance;
  float depth = 0.0f;
  int32_t instance = 0;
};

// Back to front: smaller depth first; at one depth equal textures come together, and
// equal entries keep the order in which they were queued.
struct RenderEntryOrder {
  bool operator()(const RenderEntry& a, const RenderEntry& b) const {
    if (a.depth != b.depth) return a.depth < b.depth;
    return texture_instance_less(a.texture_instance, b.texture_instance);
  }
};

// A multiset inserts among equals at the end, which keeps the draw-call order.
class RenderQueue {
 public:
  using Entries = std::multiset<RenderEntry, RenderEntryOrder>;

  void insert(RenderEntry entry) { entries_.insert(std::move(entry)); }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const Entries& entries() const { return entries_; }

  // Copies every entry's instance into its shader's submission, in queue order.
  void submit() const;
  // Draws runs of entries that share shader, mesh and texture instance, one instanced
  // draw per run; returns the number of draws made.
  uint32_t draw() const;

 private:
  Entries entries_;
};

}  // namespace Corvale
