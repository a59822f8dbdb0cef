/*
 * Steps shake components by hand, places a slider's knob and compares sprite depth keys, all on
 * plain local objects without an engine fixture. The shake tests keep one component over several
 * advance calls, so each expectation starts from the trauma the previous call left behind. The
 * slider and sprite tests set fields and then read a value computed from them.
 */
#include "components/shake_component.hpp"
#include "components/slider_component.hpp"
#include "components/sprite_component.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Corvale::testing {
namespace {

ShakeComponent shake(float trauma, float target, bool decay) {
  ShakeComponent s;
  s.trauma = trauma;
  s.target = target;
  // At a rate of 1 the trauma moves by exactly the seconds passed: 0.25 s takes 1.0 to 0.75.
  s.decay_rate = 1.0f;
  s.frequency = 9.0f;
  s.decay = decay;
  return s;
}

TEST(Shake, TraumaMovesTowardsTheTargetWithoutPassingIt) {
  auto falling = shake(1.0f, 0.4f, true);
  falling.advance(0.25f);
  EXPECT_FLOAT_EQ(falling.trauma, 0.75f);
  falling.advance(0.35f);
  EXPECT_FLOAT_EQ(falling.trauma, 0.4f);
  falling.advance(1.0f);
  EXPECT_FLOAT_EQ(falling.trauma, 0.4f);

  auto rising = shake(0.2f, 0.7f, true);
  for (int i = 0; i < 10; ++i) rising.advance(0.1f);
  EXPECT_FLOAT_EQ(rising.trauma, 0.7f);

  // Three seconds would carry 0.2 past the target of 1.5, so it is the upper limit of 1 that stops
  // it.
  auto clamped = shake(0.2f, 1.5f, true);
  for (int i = 0; i < 30; ++i) clamped.advance(0.1f);
  EXPECT_FLOAT_EQ(clamped.trauma, 1.0f);
}

TEST(Shake, WithoutDecayOnlyTheSeedAdvances) {
  auto held = shake(0.6f, 0.0f, false);
  held.advance(0.5f);
  EXPECT_FLOAT_EQ(held.trauma, 0.6f);
  // The seed grows by frequency times step: 9 * 0.5 = 4.5.
  EXPECT_FLOAT_EQ(held.seed, 4.5f);
}

TEST(Slider, KnobStandsWithinTheRangeOfItsOrigin) {
  SliderComponent slider;
  slider.range = {0.3f, 0.0f};
  slider.origin = {1.0f, 2.0f};
  const std::vector<std::pair<Vector2D, Vector2D>> cases = {
      {{0, 0}, {0.7f, 2}}, {{1, 0}, {1.3f, 2}}, {{0.5f, 0}, {1, 2}}, {{2, 1}, {1.3f, 2}}, {{-1, 0}, {0.7f, 2}},
  };
  // Value 0 to 1 spans origin minus range to origin plus range, so 0.5 sits on the origin. Values
  // outside are clamped: 2 lands at 1.3 like 1.
  for (const auto& [value, position] : cases) {
    slider.value = value;
    const Vector2D at = slider.knob_position();
    EXPECT_FLOAT_EQ(at.x, position.x) << value.x;
    EXPECT_FLOAT_EQ(at.y, position.y) << value.x;
  }
}

// The queue draws smaller depths first, so a larger key is drawn in front.
TEST(SpriteDepth, LaterInTheQueueMeansInFront) {
  auto key = [](int32_t layer, int32_t offset, float y) {
    SpriteComponent sprite;
    sprite.depth_offset = offset;
    return queue_depth(sprite.depth(layer), y);
  };
  EXPECT_FLOAT_EQ(key(1, 0, 0.0f), 100.0f);
  EXPECT_GT(key(1, 2, 0.0f), key(1, 1, 0.0f));
  EXPECT_GT(key(1, 1, -0.3f), key(1, 1, 0.2f));
  EXPECT_GT(key(2, 0, 0.0f), key(1, 99, 0.0f));
  // Bands are 100 wide but not enforced: offset 101 on layer 1 gives 201 and beats layer 2 at 200.
  EXPECT_GT(key(1, 101, 0.0f), key(2, 0, 0.0f));
  EXPECT_FLOAT_EQ(key(1, INT32_MAX, 0.0f), 100.0f + static_cast<float>(INT32_MAX));
}

}  // namespace
}  // namespace Corvale::testing
