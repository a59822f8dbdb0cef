#pragma once

#include "core/graphics/texture_binding.hpp"
#include "core/graphics/texture_instance.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <string_view>

namespace Corvale {

// One textured quad of the "default" shader, as a sprite describes it. The texture
// name is only read during the call; a binding, when given, keeps what the name
// resolved to for the next frame.
struct TexturedDraw {
  std::string_view texture;
  int32_t wrap = gl_clamp_to_edge;
  int32_t filter = gl_linear;
  Vector2D position;
  Vector2D scale{1.0f, 1.0f};
  float alpha = 1.0f;
  int32_t depth = 0;
  Vector2D uv_scale;
  Vector2D time_scroll;
  Vector2D day_scroll;
  float rotation = 0.0f;
  float hue = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  TextureBinding* binding = nullptr;
};

// One frame of a sprite sheet, drawn by the "sprite" shader (always opaque).
struct SheetDraw {
  std::string_view texture;
  int32_t wrap = gl_clamp_to_edge;
  int32_t filter = gl_linear;
  Vector2D position;
  Vector2D scale{1.0f, 1.0f};
  int32_t frame = 0;
  int32_t columns = 1;
  int32_t total_frames = 1;
  int32_t depth = 0;
  float rotation = 0.0f;
  float hue = 0.0f;
  float saturation = 1.0f;
  float value = 1.0f;
  TextureBinding* binding = nullptr;
};

}  // namespace Corvale
