#pragma once

#include "core/graphics/texture.hpp"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Corvale {

// GL values of the wrap modes and filters, so that draws can name them without GL.
inline constexpr int32_t gl_repeat = 0x2901;
inline constexpr int32_t gl_clamp_to_edge = 0x812F;
inline constexpr int32_t gl_linear = 0x2601;
inline constexpr int32_t gl_nearest = 0x2600;

// A texture with the wrap mode and magnification filter it is drawn with. Equal
// instances are one interned object, so that draws can be batched by pointer.
struct TextureInstance {
  std::shared_ptr<Texture> texture;
  int32_t wrap = gl_clamp_to_edge;
  int32_t filter = gl_linear;
  // The render queue's rank of this instance among the frame's instances, valid while
  // `rank_pass` is the queue's current sorting pass.
  uint32_t rank = 0;
  uint64_t rank_pass = 0;
};

// The look-up key of an instance: the texture's address, then wrap, then filter.
struct TextureInstanceKey {
  const Texture* texture = nullptr;
  int32_t wrap = 0;
  int32_t filter = 0;

  static TextureInstanceKey of(const TextureInstance& instance) {
    return {instance.texture.get(), instance.wrap, instance.filter};
  }
  friend bool operator<(const TextureInstanceKey& a, const TextureInstanceKey& b);
};

// Orders shared instances by their key; transparent, so a key finds an instance
// without making one.
struct TextureInstanceOrder {
  using is_transparent = void;
  bool operator()(const std::shared_ptr<TextureInstance>& a, const std::shared_ptr<TextureInstance>& b) const;
  bool operator()(const std::shared_ptr<TextureInstance>& a, const TextureInstanceKey& b) const;
  bool operator()(const TextureInstanceKey& a, const std::shared_ptr<TextureInstance>& b) const;
};

// The render queue's order of instances: an empty one first, then by key.
bool texture_instance_less(const std::shared_ptr<TextureInstance>& a, const std::shared_ptr<TextureInstance>& b);
bool texture_instance_less(const TextureInstance* a, const TextureInstance* b);

// The same order as a three-way comparison, inline for the render queue's sort.
inline int compare_texture_instances(const TextureInstance* a, const TextureInstance* b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  const auto address_a = reinterpret_cast<std::uintptr_t>(a->texture.get());
  const auto address_b = reinterpret_cast<std::uintptr_t>(b->texture.get());
  if (address_a != address_b) return address_a < address_b ? -1 : 1;
  if (a->wrap != b->wrap) return a->wrap < b->wrap ? -1 : 1;
  if (a->filter != b->filter) return a->filter < b->filter ? -1 : 1;
  return 0;
}

using TextureInstanceSet = std::set<std::shared_ptr<TextureInstance>, TextureInstanceOrder>;

// The texture settings named by the sprites' "edge" and "scaling_mode". "clamp" keeps
// its name but binds GL_CLAMP_TO_EDGE, since a core context rejects GL_CLAMP. Any other
// name gives 0 (and is remembered with that value), which the driver then refuses.
int32_t wrap_from_name(const std::string& name);
int32_t filter_from_name(const std::string& name);

}  // namespace Corvale
