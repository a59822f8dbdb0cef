#include "core/graphics/render_queue.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <bit>

namespace Corvale {

namespace {

// The float's bits as an unsigned number in the float's own order (both zeros alike).
uint32_t ordered_bits(float value) {
  if (value == 0.0f) value = 0.0f;
  const auto bits = std::bit_cast<uint32_t>(value);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

uint64_t next_rank_pass() {
  static uint64_t pass = 0;
  return ++pass;
}

}  // namespace

const RenderQueue::Entries& RenderQueue::entries() const {
  if (!sorted_) {
    sort();
    sorted_ = true;
  }
  return entries_;
}

void RenderQueue::sort() const {
  // The frame's few distinct instances are ranked by their keys once, so that the
  // sort itself compares integers only. Equal keys share a rank; no instance is rank 0.
  const uint64_t pass = next_rank_pass();
  instances_.clear();
  for (const RenderEntry& entry : entries_) {
    TextureInstance* instance = entry.texture_instance;
    if (instance && instance->rank_pass != pass) {
      instance->rank_pass = pass;
      instances_.push_back(instance);
    }
  }
  std::sort(instances_.begin(), instances_.end(),
            [](const TextureInstance* a, const TextureInstance* b) { return compare_texture_instances(a, b) < 0; });
  uint32_t rank = 0;
  for (std::size_t i = 0; i < instances_.size(); ++i) {
    if (i == 0 || compare_texture_instances(instances_[i - 1], instances_[i]) != 0) ++rank;
    instances_[i]->rank = rank;
  }

  keys_.resize(entries_.size());
  uint64_t differing = 0;  // the bits in which some key differs from the first
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const RenderEntry& entry = entries_[i];
    const uint32_t instance_rank = entry.texture_instance ? entry.texture_instance->rank : 0;
    keys_[i] = {(static_cast<uint64_t>(ordered_bits(entry.depth)) << 32) | instance_rank, static_cast<uint32_t>(i)};
    differing |= keys_[i].depth_and_rank ^ keys_[0].depth_and_rank;
  }
  // A stable radix sort, a byte per pass, skipping the bytes that no two keys differ in:
  // linear in the entries, and the order of equal keys (the queuing order, since the
  // entries are kept in it) is kept without a comparison.
  keys_scratch_.resize(keys_.size());
  for (unsigned shift = 0; shift < 64; shift += 8) {
    if (((differing >> shift) & 0xffu) == 0) continue;
    std::array<uint32_t, 257> starts{};
    for (const SortKey& key : keys_) ++starts[((key.depth_and_rank >> shift) & 0xffu) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    for (const SortKey& key : keys_) keys_scratch_[starts[(key.depth_and_rank >> shift) & 0xffu]++] = key;
    keys_.swap(keys_scratch_);
  }
  sorted_entries_.resize(entries_.size());
  for (std::size_t i = 0; i < keys_.size(); ++i) sorted_entries_[i] = entries_[keys_[i].index];
  entries_.swap(sorted_entries_);
}

void RenderQueue::submit() const {
  for (const RenderEntry& entry : entries()) {
    if (entry.shader) entry.shader->add_instance(entry.instance);
  }
}

uint32_t RenderQueue::draw() const {
  Shader* shader = nullptr;
  Mesh* mesh = nullptr;
  TextureInstance* texture_instance = nullptr;
  uint32_t count = 0;
  uint32_t draws = 0;
  auto flush = [&] {
    if (shader && mesh && count > 0) {
      shader->draw_instances(*mesh, texture_instance, count);
      ++draws;
    }
    count = 0;
  };
  auto same_instance = [](const TextureInstance* a, const TextureInstance* b) {
    return a == b || compare_texture_instances(a, b) == 0;
  };
  for (const RenderEntry& entry : entries()) {
    if (entry.shader != shader) {
      flush();
      glBindVertexArray(0);
      if (entry.shader) {
        glUseProgram(entry.shader->program);
        glBindVertexArray(entry.shader->vertex_array);
      }
      shader = entry.shader;
    }
    if (entry.mesh != mesh) {
      flush();
      mesh = entry.mesh;
    }
    if (!same_instance(entry.texture_instance, texture_instance)) {
      flush();
      texture_instance = entry.texture_instance;
    }
    ++count;
  }
  flush();
  glBindVertexArray(0);
  return draws;
}

}  // namespace Corvale
