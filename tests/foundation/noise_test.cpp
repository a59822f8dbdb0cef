/*
 * Checks the properties that callers of the Perlin noise can lean on: zero at whole coordinates,
 * no jumps between cells, values within -1 to 1, and the same noise for the same seed. The seed is
 * global state, so the fixture sets it before each case. The last test needs no seed, as it checks
 * the gradient index arithmetic alone.
 */
#include "utility/noise.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Corvale {
namespace {

class NoiseTest : public ::testing::Test {
 protected:
  void SetUp() override { seed_perlin_noise(20240611); }
};

TEST_F(NoiseTest, ZeroAtLatticePoints) {
  for (int y = -3; y <= 3; ++y) {
    for (int x = -3; x <= 3; ++x) {
      EXPECT_EQ(perlin_noise({static_cast<float>(x), static_cast<float>(y)}), 0.0f) << x << "," << y;
    }
  }
  EXPECT_EQ(perlin_noise({0.0f, 1000.0f}), 0.0f);
}

TEST_F(NoiseTest, ContinuousAcrossCellBordersIncludingNegativeOnes) {
  // The two samples lie 2e-4 apart and may differ by 1e-3, so a slope of up to 5 passes while a
  // jump at the border fails. Negative borders would expose rounding toward zero where floor is
  // needed.
  const float step = 1e-4f;
  for (float border : {-2.0f, -1.0f, 0.0f, 1.0f, 3.0f}) {
    for (float along : {-1.7f, -0.4f, 0.25f, 0.5f, 2.9f}) {
      SCOPED_TRACE(::testing::Message() << "border " << border << " along " << along);
      EXPECT_NEAR(perlin_noise({border - step, along}), perlin_noise({border + step, along}), 1e-3f);
      EXPECT_NEAR(perlin_noise({along, border - step}), perlin_noise({along, border + step}), 1e-3f);
    }
  }
}

TEST_F(NoiseTest, VariesAndStaysBounded) {
  float smallest = 0.0f;
  float largest = 0.0f;
  for (int i = 0; i < 400; ++i) {
    float v = perlin_noise({-5.0f + i * 0.037f, 3.0f - i * 0.021f});
    // Checked first because std::min and std::max, called in this order, would silently drop a
    // NaN.
    ASSERT_TRUE(std::isfinite(v));
    smallest = std::min(smallest, v);
    largest = std::max(largest, v);
  }
  EXPECT_LT(smallest, -0.05f);
  EXPECT_GT(largest, 0.05f);
  EXPECT_LE(largest, 1.0f);
  EXPECT_GE(smallest, -1.0f);
}

TEST_F(NoiseTest, TheSeedDecidesTheNoise) {
  const Vector2D points[] = {{0.5f, 0.5f}, {-2.3f, 7.1f}, {12.75f, -0.2f}};
  float first[3];
  for (int i = 0; i < 3; ++i) first[i] = perlin_noise(points[i]);
  seed_perlin_noise(20240611);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(perlin_noise(points[i]), first[i]);
  seed_perlin_noise(7);
  bool differs = false;
  // One differing point is enough, since two seeds may agree at a single point.
  for (int i = 0; i < 3; ++i) differs = differs || perlin_noise(points[i]) != first[i];
  EXPECT_TRUE(differs);
}

TEST(NoiseIndex, NegativeSumsWrapThroughTwoToTheSixtyFourth) {
  struct Case {
    int32_t ix, iy;
    std::size_t index;
  };
  // The values fit (ix + 250 * iy) taken modulo 2^64, then modulo 62500. For {0, -1} the sum is
  // -250; 2^64 leaves 51616, and 51616 - 250 = 51366. A signed remainder would give other results.
  const Case cases[] = {
      {0, 0, 0}, {249, 0, 249}, {0, 1, 250}, {249, 249, 62499}, {250, 249, 0},
      {0, -1, 51366}, {-1, 0, 51615}, {-250, 0, 51366}, {3, -1, 51369},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(perlin_gradient_index(c.ix, c.iy), c.index) << c.ix << "," << c.iy;
  }
}

}  // namespace
}  // namespace Corvale
