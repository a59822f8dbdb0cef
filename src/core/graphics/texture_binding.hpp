#pragma once

#include "core/graphics/texture_instance.hpp"
#include "utility/short_text.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvale {

// What a picture's texture name, "edge" and "scaling_mode" resolved to, kept by the
// component that draws it, so that a steady frame neither decodes the names nor looks
// the texture up again. Every use checks it against the names it was made from and
// against the renderer's generation, which changes whenever a texture is loaded or
// the instances are dropped; a stale binding resolves again.
class TextureBinding {
 public:

  // The GL wrap mode and filter the names stand for, decoded only when a name changed.
  int32_t wrap_for(const std::string& edge) {
    if (!wrap_decoded_ || !short_text_equal(edge, edge_)) {
      edge_ = edge;
      wrap_ = wrap_from_name(edge);
      wrap_decoded_ = true;
    }
    return wrap_;
  }
  int32_t filter_for(const std::string& scaling_mode) {
    if (!filter_decoded_ || !short_text_equal(scaling_mode, scaling_mode_)) {
      scaling_mode_ = scaling_mode;
      filter_ = filter_from_name(scaling_mode);
      filter_decoded_ = true;
    }
    return filter_;
  }

  // The instance resolved for these names under this generation, or nullptr.
  TextureInstance* instance(uint64_t generation, std::string_view texture, int32_t wrap, int32_t filter) const {
    if (!instance_ || generation != generation_ || wrap != instance_->wrap || filter != instance_->filter) {
      return nullptr;
    }
    return short_text_equal(texture, texture_) ? instance_ : nullptr;
  }
  void remember(uint64_t generation, std::string_view texture, TextureInstance* resolved) {
    generation_ = generation;
    texture_.assign(texture.data(), texture.size());
    instance_ = resolved;
  }

 private:
  std::string edge_;
  std::string scaling_mode_;
  std::string texture_;
  int32_t wrap_ = 0;
  int32_t filter_ = 0;
  bool wrap_decoded_ = false;
  bool filter_decoded_ = false;
  uint64_t generation_ = 0;
  TextureInstance* instance_ = nullptr;
};

}  // namespace Corvale
