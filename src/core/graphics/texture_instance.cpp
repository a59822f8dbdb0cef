/*
 * Orders texture instances by one key and turns the names of texture settings into GL values. The
 * set's comparator and the render queue's comparison both build that key from an instance, so they
 * agree on which instances are equal. The order follows memory addresses, so it can differ from
 * run to run.
 */
#include "core/graphics/texture_instance.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>

namespace Corvale {

bool operator<(const TextureInstanceKey& a, const TextureInstanceKey& b) {
  // Compared as integers, since the language leaves the less-than of pointers to unrelated objects
  // unspecified.
  auto address = [](const Texture* texture) { return reinterpret_cast<std::uintptr_t>(texture); };
  return std::tuple(address(a.texture), a.wrap, a.filter) < std::tuple(address(b.texture), b.wrap, b.filter);
}

bool TextureInstanceOrder::operator()(const std::shared_ptr<TextureInstance>& a,
                                      const std::shared_ptr<TextureInstance>& b) const {
  // Both pointers are dereferenced, so an empty one must not be put into the set.
  return TextureInstanceKey::of(*a) < TextureInstanceKey::of(*b);
}

bool TextureInstanceOrder::operator()(const std::shared_ptr<TextureInstance>& a, const TextureInstanceKey& b) const {
  return TextureInstanceKey::of(*a) < b;
}

bool TextureInstanceOrder::operator()(const TextureInstanceKey& a, const std::shared_ptr<TextureInstance>& b) const {
  return a < TextureInstanceKey::of(*b);
}

bool texture_instance_less(const std::shared_ptr<TextureInstance>& a, const std::shared_ptr<TextureInstance>& b) {
  return texture_instance_less(a.get(), b.get());
}

bool texture_instance_less(const TextureInstance* a, const TextureInstance* b) {
  // Two empty pointers give false, which keeps the order strict, as sorting requires.
  if (!a || !b) return !a && b;
  return TextureInstanceKey::of(*a) < TextureInstanceKey::of(*b);
}

namespace {

int32_t look_up(std::map<std::string, int32_t, std::less<>>& table, const std::string& name) {
  // try_emplace leaves a known name's value alone and inserts an unknown name with 0.
  return table.try_emplace(name, 0).first->second;
}

}  // namespace

int32_t wrap_from_name(const std::string& name) {
  // The names the data uses answer without the table.
  if (name == "clamp") return gl_clamp_to_edge;
  if (name == "wrap") return gl_repeat;
  static std::map<std::string, int32_t, std::less<>> table = {{"wrap", gl_repeat}, {"clamp", gl_clamp_to_edge}};
  return look_up(table, name);
}

int32_t filter_from_name(const std::string& name) {
  if (name == "nearest") return gl_nearest;
  if (name == "linear") return gl_linear;
  static std::map<std::string, int32_t, std::less<>> table = {{"linear", gl_linear}, {"nearest", gl_nearest}};
  return look_up(table, name);
}

}  // namespace Corvale
