/*
 * Steps one process-wide 32-bit state with a linear congruential rule and shapes its 15-bit draws
 * into floats, so the last seed and the number of draws since then fix every result.
 */
#include "systems/particle_random.hpp"

#include <cmath>

namespace Corvale::particle_random {

namespace {

uint32_t& state() {
  static uint32_t value = 1;
  return value;
}

constexpr float max_draw_f = static_cast<float>(max_draw);

}  // namespace

void seed(uint32_t value) { state() = value; }

uint32_t seed_for_time(float now) {
  const float milliseconds = now * 1000.0f;
  // Outside this range the conversion to an integer would be undefined.
  if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= 9.2e18f) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(milliseconds));
}

void reseed(float now) { seed(seed_for_time(now)); }

// Unsigned arithmetic wraps at 32 bits, which the rule relies on. From state 1 the new state is
// 2745024, and its upper half gives 41.
int32_t draw() {
  uint32_t& s = state();
  s = s * 214013u + 2531011u;
  return static_cast<int32_t>((s >> 16) & 0x7fffu);
}

float unit() { return static_cast<float>(draw()) / max_draw_f; }

float uniform(float a, float b) {
  const float span = b - a;
  return static_cast<float>(draw()) * span / max_draw_f + a;
}

float normal(float a, float b) {
  const float span = b - a;
  float sum = unit();
  sum += unit();
  sum += unit();
  return span * (sum / 3.0f) + a;
}

float diamond(float a, float b) {
  const float span = b - a;
  return (0.5f - std::fabs(unit() - 0.5f)) * 2.0f * span + a;
}

}  // namespace Corvale::particle_random
