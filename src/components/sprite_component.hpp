#pragma once

#include "components/drawing_depth.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "core/graphics/texture_binding.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <string>

namespace Corvale {

// One picture drawn as a quad at the entity's transform. A new sprite is invisible
// and fully transparent until its archetype or data say otherwise.
class SpriteComponent : public Type<Component, SpriteComponent> {
 public:
  static constexpr const char* type_key_text = "sprite";
  static const Schema schema;

  // The depth handed to the renderer for a scene of this layer.
  float depth(int32_t scene_layer) const { return picture_depth(scene_layer, depth_offset); }

  // Declared in the order a draw reads them, so that a draw reads a few lines.
  std::string image_file;
  bool is_visible = false;
  float alpha = 0.0f;
  Vector2D scale;
  int32_t depth_offset = 0;
  Vector2D uv_scale;
  Vector2D time_scroll;
  Vector2D day_scroll;
  float hue = 0.0f;
  float sat = 0.0f;
  float val = 0.0f;
  std::string edge;
  std::string scaling_mode;
  // What the renderer resolved the picture's names to; not data, never saved.
  TextureBinding binding;

  // Shown instead of image_file while the cursor hovers; the two are exchanged then.
  std::string hover;
};

}  // namespace Corvale
