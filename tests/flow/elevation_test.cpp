#include "flow/flow_fixture.hpp"

#include "systems/audio_system.hpp"

namespace Corvale::testing {
namespace {

using ElevationTest = FlowTest;

// The sky's sound follows the environment's camera height, frame by frame, through the
// whole way from the loading screen down to the title.
TEST_F(ElevationTest, FollowsTheEnvironmentsCameraHeight) {
  auto audio = Engine::create<AudioSystem>().lock();
  ASSERT_TRUE(audio);
  auto& elevation = audio->parameter_map[game::BehaviorSystem::elevation_parameter];
  auto environment = engine_->get_scene("environment").lock();

  environment->camera_offset = Vector2D(0.0f, 0.7f);
  frame();
  EXPECT_FLOAT_EQ(elevation.normalized, 0.7f);

  flow_->splash_state = game::BehaviorSystem::splash_loading;
  set_scenes({{"menu_splash_orva", false}, {"menu_title", true}, {"loading_sky", true}, {"intro_mountains", true},
              {"environment", true}});
  environment->camera_offset = Vector2D(0.0f, 1.0f);
  send("on_loading_start");
  send("on_loading_finish");
  float previous = 1.0f;
  bool descending = true;
  while (count("on_arrive_title") == 0 && clock < 10.0f) {
    frame();
    descending = descending && elevation.normalized <= previous;
    previous = elevation.normalized;
  }
  ASSERT_EQ(count("on_arrive_title"), 1);
  EXPECT_TRUE(descending);
  frame();
  EXPECT_FLOAT_EQ(elevation.normalized, 0.0f);
}

}  // namespace
}  // namespace Corvale::testing
