#pragma once

#include <cstdint>
#include <vector>

struct ImDrawList;
struct ImVec2;

namespace Corvale::editor {

// The 250 x 250 grey picture of the gradient noise. Its noise table is fixed for the
// run, so the picture never changes: it is sampled once and afterwards only drawn.
class NoisePicture {
 public:
  static constexpr int side = 250;

  // Draws one 1 x 1 square per sample from the corner on; samples on the first call.
  void draw(ImDrawList& list, const ImVec2& corner);
  bool sampled() const { return !colours_.empty(); }

 private:
  void sample();

  std::vector<uint32_t> colours_;
};

// The two slices of the plot: 1000 values each, kept while the seed stays the same.
class NoiseSlices {
 public:
  static constexpr int count = 1000;

  // Resamples only when the seed changed since the last call.
  void update(float seed);
  const std::vector<float>& along_y() const { return along_y_; }
  const std::vector<float>& along_x() const { return along_x_; }
  // How often the slices were sampled; the plot must not sample every frame.
  int samplings() const { return samplings_; }

 private:
  bool ready_ = false;
  float seed_ = 0.0f;
  int samplings_ = 0;
  std::vector<float> along_y_;
  std::vector<float> along_x_;
};

}  // namespace Corvale::editor
