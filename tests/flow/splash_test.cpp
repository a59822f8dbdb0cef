#include "flow/flow_fixture.hpp"

#include "components/sprite_component.hpp"
#include "core/ecs/lookup.hpp"

#include <optional>

namespace Corvale::testing {
namespace {

float alpha(const std::string& logo) {
  auto found = lookup::entity(logo);
  auto sprite = found ? found->get_component<SpriteComponent>() : nullptr;
  return sprite ? sprite->alpha : -1.0f;
}

struct SplashCase {
  const char* label;
  std::optional<float> press_at;  // a skip key goes down then
  bool released;                  // and comes up a frame later
  bool wwise_raised;
  bool velks_raised;
  float loading_starts_at;  // when the logo leaves, within two frames
};

class SplashTimeline : public FlowTest, public ::testing::WithParamInterface<SplashCase> {};

// The logos keep changing after a skip; only their sounds stop.
TEST_P(SplashTimeline, LogosEventsAndTheLoadingTransition) {
  const SplashCase& row = GetParam();
  send("on_engine_start");
  ASSERT_EQ(count("on_logo_orvane"), 1);
  bool pressed = false;
  while (clock < 7.0f) {
    if (row.press_at && !pressed && clock >= *row.press_at) {
      pressed = true;
      press(Button::spacebar);
      if (row.released) release(Button::spacebar);
      continue;
    }
    frame();
  }
  EXPECT_EQ(count("on_logo_wwise"), row.wwise_raised ? 1 : 0);
  EXPECT_EQ(count("on_logo_velks"), row.velks_raised ? 1 : 0);
  if (row.wwise_raised) {
    EXPECT_NEAR(first("on_logo_wwise")->time, 2.0f, 0.05f);
  }
  if (row.velks_raised) {
    EXPECT_NEAR(first("on_logo_velks")->time, 4.0f, 0.05f);
  }
  ASSERT_EQ(count("on_exit_logo"), 1) << ::testing::PrintToString(seen());
  EXPECT_NEAR(first("on_exit_logo")->time, row.loading_starts_at, 0.05f);
  EXPECT_EQ(flow_->splash_state, game::BehaviorSystem::splash_loading);
  // The last logo is up whatever the skip did.
  EXPECT_EQ(alpha("orvane_logo"), 0.0f);
  EXPECT_EQ(alpha("wwise_logo"), 0.0f);
  EXPECT_EQ(alpha("qqz_logo"), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Skips, SplashTimeline,
    ::testing::Values(SplashCase{"NoKey", std::nullopt, false, true, true, 6.0f},
                      SplashCase{"SkipAtOne", 1.0f, true, false, false, 1.04f},
                      SplashCase{"SkipAtThree", 3.0f, true, true, false, 3.04f},
                      // Only the release counts.
                      SplashCase{"HeldNotReleased", 1.0f, false, true, true, 6.0f}),
    [](const ::testing::TestParamInfo<SplashCase>& info) { return std::string(info.param.label); });

TEST_F(SplashTimeline, SkipInTheFrameTheTimerExpiresStartsOneTransition) {
  send("on_engine_start");
  run_for(5.98f);
  press(Button::enter);
  // The release and the six-second timer land in the same update.
  release(Button::enter);
  ASSERT_GE(clock, 6.0f);
  run_for(3.0f);
  EXPECT_EQ(count("on_exit_logo"), 1);
  EXPECT_EQ(count("on_loading_start"), 1);
}

TEST_F(SplashTimeline, LoadingStartsWhenTheLoadingScenesHaveArrived) {
  send("on_engine_start");
  run_for(0.1f);
  tap(Button::mouse_left);
  ASSERT_TRUE(run_until("on_loading_start", 5.0f));
  EXPECT_NEAR(first("on_loading_start")->time - first("on_exit_logo")->time, 2.0f, 0.1f);
  for (const char* scene : {"menu_title", "loading_sky", "intro_mountains", "environment"}) {
    EXPECT_TRUE(active(scene)) << scene;
  }
  EXPECT_FALSE(active("menu_splash_orva"));
  EXPECT_FALSE(active("menu_title_ui"));
  // A key after the splash changes nothing.
  tap(Button::esc);
  run_for(3.0f);
  EXPECT_EQ(count("on_exit_logo"), 1);
  EXPECT_EQ(count("on_loading_start"), 1);
}

}  // namespace
}  // namespace Corvale::testing
