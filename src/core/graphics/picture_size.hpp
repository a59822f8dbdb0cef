#pragma once

#include "utility/vector2d.hpp"

#include <cstdint>

namespace Corvale {

// The renderer's size rule, on the processor: what the shipped shaders' functions
// "picture_size" and "frame_pixels" compute for each quad. Layout checks and tools use
// it to know where a picture lands without drawing it; a GL test keeps the two equal.

// World size of a picture: its height is scale.y, its width keeps the picture's
// proportions and follows scale.x (a negative x mirrors it, so the width is negative).
Vector2D picture_size(Vector2D scale, Vector2D pixels);

// Pixel size of one frame of a sheet laid out in rows of `columns` frames.
Vector2D frame_pixels(Vector2D pixels, int32_t columns, int32_t total_frames);

// The world rectangle a quad of that size covers at a position, turned by degrees
// counter-clockwise about its centre.
struct WorldBox {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
};
WorldBox drawn_box(Vector2D position, Vector2D size, float rotation_degrees);

}  // namespace Corvale
