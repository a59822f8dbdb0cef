#pragma once

#include <cstdint>

namespace Corvale {

// A picture's depth: its scene's band of 100 per layer plus its own offset. Float,
// so that no offset read from a file can overflow.
inline float picture_depth(int32_t scene_layer, int32_t depth_offset) {
  return 100.0f * static_cast<float>(scene_layer) + static_cast<float>(depth_offset);
}

// The key the render queue sorts by, smallest first: within one depth the picture
// lower on the screen comes later and so covers the higher one.
inline float queue_depth(float depth, float drawn_y) { return depth - drawn_y / 100.0f; }

}  // namespace Corvale
