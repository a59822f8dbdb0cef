#include "components/fade_component.hpp"
#include "components/scale_component.hpp"
#include "components/translate_component.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Corvale::testing {
namespace {

struct Timing {
  float elapsed;
  float duration;
  float fraction;
  bool finished;
};

const std::vector<Timing> timings = {
    {0.0f, 2.0f, 0.0f, false},
    {1.0f, 2.0f, 0.5f, false},
    // The end is reached only once elapsed has passed the duration.
    {2.0f, 2.0f, 1.0f, false},
    {2.5f, 2.0f, 1.25f, true},
    // Zero length: at its end from the first frame, also with a step of 0.
    {0.0f, 0.0f, 1.0f, false},
    {0.016f, 0.0f, 1.0f, true},
};

TEST(TimedEffects, FractionAndEnd) {
  for (const Timing& t : timings) {
    SCOPED_TRACE(::testing::Message() << t.elapsed << " of " << t.duration);
    EXPECT_FLOAT_EQ(effect_fraction(Seconds(t.elapsed), Seconds(t.duration)), t.fraction);
    EXPECT_EQ(effect_finished(Seconds(t.elapsed), Seconds(t.duration)), t.finished);
  }
}

TEST(TimedEffects, EffectsInterpolateTheirTargets) {
  FadeComponent fade;
  fade.start_alpha = 1.0f;
  fade.end_alpha = 0.0f;
  fade.duration = Seconds(2.0f);
  fade.elapsed = Seconds(0.5f);
  EXPECT_FLOAT_EQ(fade.current_alpha(), 0.75f);

  ScaleComponent scale;
  scale.start_scale = 1.0f;
  scale.end_scale = 3.0f;
  scale.duration = Seconds(1.0f);
  scale.elapsed = Seconds(0.5f);
  EXPECT_FLOAT_EQ(scale.current_scale(), 2.0f);

  TranslateComponent move;
  move.start_pos = {1, 1};
  move.path = {2, -4};
  move.duration = Seconds(4.0f);
  move.elapsed = Seconds(1.0f);
  EXPECT_EQ(move.current_position(), Vector2D(1.5f, 0.0f));
}

// A new component has every member 0: the first frame with a step of 0 is 0 / 0.
TEST(TimedEffects, ZeroDurationFirstFrameGivesTheEndValueNotNaN) {
  FadeComponent fade;
  fade.start_alpha = 1.0f;
  fade.end_alpha = 0.25f;
  EXPECT_FLOAT_EQ(fade.current_alpha(), 0.25f);
  EXPECT_FALSE(fade.finished());

  ScaleComponent scale;
  scale.end_scale = 2.0f;
  EXPECT_FLOAT_EQ(scale.current_scale(), 2.0f);

  TranslateComponent move;
  move.start_pos = {1, 0};
  move.path = {1, 1};
  const Vector2D at = move.current_position();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
  EXPECT_EQ(at, Vector2D(2, 1));
}

}  // namespace
}  // namespace Corvale::testing
