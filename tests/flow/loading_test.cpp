#include "flow/flow_fixture.hpp"

#include "game/systems/flow_textures.hpp"

#include <deque>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

std::vector<std::string> queued(const Graphics& graphics) {
  return std::vector<std::string>(graphics.texture_queue.begin(), graphics.texture_queue.end());
}

using LoadingTest = FlowTest;

// Entity instances, then entity archetypes, then component archetypes, each in name
// order; per entity sprite, hover, sheet, plant; a name once however often it occurs.
TEST_F(LoadingTest, QueuesEveryTextureOnceInLoadingOrder) {
  const json::Document textures = flow_fixture("textures.json");
  for (const char* list : {"component_archetypes", "entity_archetypes", "entities"}) {
    json::for_each(textures, list, [](const json::Value& entry) { Engine::create_from_json(entry); });
  }
  // Already waiting in the renderer's queue: not queued a second time.
  graphics_->queue_texture("ui/button_hover.png");
  graphics_->loading = false;
  send("on_loading_start");
  EXPECT_EQ(queued(*graphics_), (std::vector<std::string>{
                                    "ui/button_hover.png",
                                    "tile/soil.png",  // "a_plain"
                                    "tile/soil_hover.png", "tile/sheet.png", "shared/plant.png",  // "b_everything"
                                    "ui/button.png",                                          // the entity archetype
                                    "arch/sprite.png", "arch/sprite_hover.png", "arch/sheet.png",  // component archetypes
                                }));
  EXPECT_TRUE(graphics_->loading);
}

TEST_F(LoadingTest, NothingLeftToLoadStillEndsTheLoading) {
  // The fixture names no texture at all.
  graphics_->loading = false;
  EXPECT_EQ(game::queue_flow_textures(*graphics_), 0u);
  EXPECT_TRUE(graphics_->texture_queue.empty());
  // So the renderer announces the end in its next frame.
  EXPECT_TRUE(graphics_->loading);
}

// From the splash to the title: the loading cloud goes, its scene stays.
TEST_F(LoadingTest, LoadingFinishLeadsToTheTitleOnce) {
  send("on_engine_start");
  // Too early: the loading has not begun.
  send("on_loading_finish");
  tap(Button::spacebar);
  ASSERT_TRUE(run_until("on_loading_start", 5.0f));
  run_for(1.0f);
  EXPECT_EQ(count("on_exit_loading"), 0) << "the loading scenes stay until the textures are loaded";

  send("on_loading_finish");
  send("on_loading_finish");
  ASSERT_TRUE(run_until("on_arrive_title", 5.0f));
  EXPECT_EQ(count("on_exit_loading"), 1);
  EXPECT_TRUE(run_until("on_enter_title_menu", 0.1f)) << "the first visit to the title is an entry too";
  for (const char* scene : {"menu_title", "menu_title_ui", "intro_mountains", "loading_sky", "environment"}) {
    EXPECT_TRUE(active(scene)) << scene;
  }
  auto cloud = entity("loading_cloud");
  EXPECT_FALSE(cloud->active);
  EXPECT_TRUE(active("loading_sky")) << "switching the cloud off must not take its scene with it";

  // A texture queued mid-game ends another load: the player stays where he is.
  set_scenes({{"menu_title", false}, {"menu_title_ui", false}, {"loading_sky", false}, {"intro_mountains", false},
              {"level_garden", true}});
  forget();
  send("on_loading_finish");
  run_for(4.0f);
  EXPECT_EQ(count("on_exit_loading"), 0);
  EXPECT_FALSE(active("menu_title"));
}

}  // namespace
}  // namespace Corvale::testing
