#pragma once

#include "utility/vector2d.hpp"

#include <cstddef>
#include <cstdint>

namespace Corvale {

// Smooth 2D gradient noise; 0 at every integral point. The gradient table is filled
// and shuffled on the first call, so the noise differs from run to run.
float perlin_noise(Vector2D position);

// Refills the gradient table from a fixed seed, so that tests see the same noise
// every run.
void seed_perlin_noise(uint32_t seed);

// The table entry of the lattice corner (ix, iy). Negative sums wrap through 2^64,
// so (0, -1) gives 51366, not 62250.
std::size_t perlin_gradient_index(int32_t ix, int32_t iy);

}  // namespace Corvale
