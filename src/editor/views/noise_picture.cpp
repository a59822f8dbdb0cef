/*
 * Samples gradient noise into a grey picture and two curves, and writes the picture into a Dear
 * ImGui draw list as coloured rectangles. Both classes keep their samples between frames, so noise
 * is computed again only for a new curve seed.
 */
#include "editor/views/noise_picture.hpp"

#include "utility/noise.hpp"
#include "utility/vector2d.hpp"

#include <imgui.h>

#include <algorithm>

namespace Corvale::editor {

void NoisePicture::sample() {
  colours_.resize(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Coordinates run from 0 to 24.9. The noise is mapped from -1..1 to 0..1, so 0 becomes the
      // middle grey 0.5.
      const float grey = perlin_noise(Vector2D(0.1f * static_cast<float>(x), 0.1f * static_cast<float>(y))) * 0.5f + 0.5f;
      colours_[static_cast<std::size_t>(y) * side + x] = ImGui::ColorConvertFloat4ToU32(ImVec4(grey, grey, grey, 1.0f));
    }
  }
}

void NoisePicture::draw(ImDrawList& list, const ImVec2& corner) {
  if (colours_.empty()) sample();
  // One reservation per batch: with 16-bit indices a batch must stay below 65,536
  // vertices, and the draw list starts a new vertex offset between batches (the
  // renderer's large-mesh flag).
  constexpr int batch = 16000;
  // 62,500 cells make three batches of 16,000 and one of 14,500; a full batch has 64,000 vertices.
  const int total = side * side;
  for (int first = 0; first < total; first += batch) {
    const int cells = std::min(batch, total - first);
    list.PrimReserve(cells * 6, cells * 4);
    for (int i = first; i < first + cells; ++i) {
      const float x = corner.x + static_cast<float>(i % side);
      const float y = corner.y + static_cast<float>(i / side);
      list.PrimRect(ImVec2(x, y), ImVec2(x + 1.0f, y + 1.0f), colours_[static_cast<std::size_t>(i)]);
    }
  }
}

void NoiseSlices::update(float seed) {
  // Without ready_, a first call with seed 0 would match the initial seed_ and leave the slices
  // empty.
  if (ready_ && seed == seed_) return;
  ready_ = true;
  seed_ = seed;
  ++samplings_;
  along_y_.resize(count);
  along_x_.resize(count);
  for (int i = 0; i < count; ++i) {
    const float step = 0.01f * static_cast<float>(i);
    along_y_[static_cast<std::size_t>(i)] = perlin_noise(Vector2D(seed, step));
    along_x_[static_cast<std::size_t>(i)] = perlin_noise(Vector2D(step, seed));
  }
}

}  // namespace Corvale::editor
