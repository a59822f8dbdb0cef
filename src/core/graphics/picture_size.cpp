/*
 * Works out picture, frame and box sizes from plain numbers, with guards that keep each divisor
 * above zero.
 */
#include "core/graphics/picture_size.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Corvale {

Vector2D picture_size(Vector2D scale, Vector2D pixels) {
  const float aspect = pixels.y > 0.0f ? pixels.x / pixels.y : 1.0f;
  return {scale.x * aspect, scale.y};
}

Vector2D frame_pixels(Vector2D pixels, int32_t columns, int32_t total_frames) {
  const float across = static_cast<float>(std::max<int32_t>(columns, 1));
  // A partly filled last row counts in full: 10 frames in 4 columns give 3 rows.
  const float rows = std::ceil(static_cast<float>(std::max<int32_t>(total_frames, 1)) / across);
  return {pixels.x / across, pixels.y / rows};
}

WorldBox drawn_box(Vector2D position, Vector2D size, float rotation_degrees) {
  // The absolute values below keep left under right for a mirrored width; a 4 by 2 quad turned 90
  // degrees covers 2 by 4.
  const float angle = rotation_degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // The quad's corners lie at (+-0.5, +-0.5) times the size before the turn.
  const float half_x = 0.5f * (std::abs(c * size.x) + std::abs(s * size.y));
  const float half_y = 0.5f * (std::abs(s * size.x) + std::abs(c * size.y));
  return {position.x - half_x, position.y - half_y, position.x + half_x, position.y + half_y};
}

}  // namespace Corvale
