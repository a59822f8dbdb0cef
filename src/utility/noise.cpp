/*
 * Blends the gradients of the four lattice corners around a point into one smooth value. A
 * corner's coordinates fold into an index of a shared table, whose shuffled value is read as an
 * angle. The table fills itself from a random seed on first use, unless seed_perlin_noise has
 * filled it before.
 */
#include "utility/noise.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace Corvale {

namespace {

constexpr std::size_t table_size = 62500;
constexpr float row_length = 250.0f;
// The angle scale keeps this constant rather than pi, so the gradients stay as before.
constexpr float pi = 3.14159f;

struct Gradients {
  std::vector<float> table;
  std::mt19937 engine;
};

Gradients& gradients() {
  static Gradients instance;
  return instance;
}

void fill(Gradients& g) {
  g.table.resize(table_size);
  // Even steps from -1 up to just below 1: entry 0 is -1, entry 31250 is 0.
  for (std::size_t i = 0; i < table_size; ++i) g.table[i] = static_cast<float>(static_cast<double>(i) / 62500.0 * 2 - 1);
  std::shuffle(g.table.begin(), g.table.end(), g.engine);
  // The second shuffle is part of what a seed means: without it the same seed gives other noise.
  std::shuffle(g.table.begin(), g.table.end(), g.engine);
}

const std::vector<float>& table() {
  Gradients& g = gradients();
  if (g.table.empty()) {
    g.engine.seed(std::random_device{}());
    fill(g);
  }
  return g.table;
}

// Out-of-range floats (and NaN) have no defined int conversion; pin them to the
// nearest int so far-away or broken positions still give a value.
int32_t to_int32(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 itself is already out of range, hence >=, while -2^31 still fits, hence < below.
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

float gradient(int32_t ix, int32_t iy, Vector2D p) {
  float v = table()[perlin_gradient_index(ix, iy)];
  float angle = v * 2.0f * pi;
  float c = std::cos(angle);
  float s = std::sin(angle);
  float length = std::sqrt(c * c + s * s);
  return (p.y - static_cast<float>(iy)) * (s / length) + (c / length) * (p.x - static_cast<float>(ix));
}

// 3t^2 - 2t^3.
float weight(float t) { return (1.0f - (1.0f - t) * (1.0f - t) - t * t) * t + t * t; }

}  // namespace

std::size_t perlin_gradient_index(int32_t ix, int32_t iy) {
  // Rows lie 250 entries apart, so (3, 2) gives 503 and (253, 1) shares that entry.
  int32_t sum = to_int32(static_cast<float>(iy) * row_length + static_cast<float>(ix));
  auto wrapped = static_cast<uint64_t>(static_cast<int64_t>(sum));
  return static_cast<std::size_t>(wrapped % table_size);
}

float perlin_noise(Vector2D p) {
  int32_t x0 = to_int32(std::floor(p.x));
  int32_t x1 = to_int32(std::ceil(p.x));
  int32_t y0 = to_int32(std::floor(p.y));
  int32_t y1 = to_int32(std::ceil(p.y));
  // On an integral coordinate floor and ceil agree and the weight is 0; halfway between corners it
  // is 0.5.
  float wx = weight(p.x - static_cast<float>(x0));
  float wy = weight(p.y - static_cast<float>(y0));
  float g00 = gradient(x0, y0, p);
  float top = g00 + (gradient(x1, y0, p) - g00) * wx;
  float g01 = gradient(x0, y1, p);
  float bottom = g01 + (gradient(x1, y1, p) - g01) * wx;
  return top + (bottom - top) * wy;
}

void seed_perlin_noise(uint32_t seed) {
  Gradients& g = gradients();
  g.engine.seed(seed);
  fill(g);
}

}  // namespace Corvale
