// The scene constructor: reordering by arrows and by dragging (layers kept, and kept
// through save and reload), adding, removing (children become orphans), the activity
// switch, and rows whose scene is gone or replaced.
#include "views_test_support.hpp"

#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "editor/confirm_button.hpp"
#include "editor/data_writer.hpp"
#include "editor/saved_state.hpp"
#include "editor/views/scene_view.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

// Each test starts with the view open and two frames drawn. The checks compare two sources that
// can drift apart: the rows the view holds and the scenes the engine holds.
class SceneViewTest : public ViewsTest {
 protected:
  SceneViewTest() { open("Scene Constructor"); }
  std::shared_ptr<editor::SceneView> view() {
    return std::dynamic_pointer_cast<editor::SceneView>(editor()->find_view("Scene Constructor"));
  }
  // Drawing frames does not list a scene made behind the view's back, so a test that makes scenes
  // directly closes the view, lets one frame pass and opens it again.
  void reopen() {
    view()->open = false;
    frame();
    open("Scene Constructor");
  }
  std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (const auto& row : view()->rows) names.push_back(row.name);
    return names;
  }
  int layer(const std::string& scene) { return engine_->get_scene(scene).lock()->layer; }
  // The scenes of the engine by ascending layer.
  std::vector<std::string> by_layer() {
    // Pairs sort by layer first and by name on equal layers, so scenes sharing a layer still come
    // out in a fixed order.
    std::vector<std::pair<int, std::string>> scenes;
    engine_->for_each_scene([&](std::shared_ptr<Scene> scene) { scenes.emplace_back(scene->layer, scene->name); });
    std::sort(scenes.begin(), scenes.end());
    std::vector<std::string> names;
    for (const auto& [number, name] : scenes) names.push_back(name);
    return names;
  }
};

// The fixture's layers are 1, 2 and 3. Moving "t" up swaps its 2 with the 1 of "s"; the end rows
// have no arrow leading out of the list.
TEST_F(SceneViewTest, ListsTheScenesByLayerAndArrowsExchangeNeighbours) {
  EXPECT_THAT(listed(), ElementsAre("s", "t", "level_garden"));
  // Waiting for an arrow that must exist proves the rows are drawn, so the missing arrows below
  // mean something.
  ASSERT_TRUE(wait_for("scene/t/up"));
  EXPECT_FALSE(drawn("scene/s/up"));
  EXPECT_FALSE(drawn("scene/level_garden/down"));
  ASSERT_TRUE(click("scene/t/up"));
  EXPECT_THAT(listed(), ElementsAre("t", "s", "level_garden"));
  EXPECT_EQ(layer("t"), 1);
  EXPECT_EQ(layer("s"), 2);
}

// "v" goes from layer 5 to 1 and the other four shift by one: "s" from 1 to 2, and so on to "u"
// from 4 to 5.
TEST_F(SceneViewTest, DraggingTheLastOfFiveOntoTheFirstRotatesThemAndTheOrderSurvivesSaveAndReload) {
  // Made as the designer makes them: the save writes them.
  for (const char* name : {"u", "v"}) editor::SavedState::get().note_made(Engine::create<Scene>(name).lock());
  engine_->get_scene("u").lock()->layer = 4;
  engine_->get_scene("v").lock()->layer = 5;
  reopen();
  ASSERT_THAT(listed(), ElementsAre("s", "t", "level_garden", "u", "v"));
  ASSERT_TRUE(drag_onto("scene/v", "scene/s"));
  EXPECT_THAT(listed(), ElementsAre("v", "s", "t", "level_garden", "u"));
  EXPECT_THAT(by_layer(), ElementsAre("v", "s", "t", "level_garden", "u"));
  // The order of names would also hold with gaps or shared numbers; this pins the layers to
  // exactly 1 to 5.
  std::vector<int> layers;
  for (const auto& name : listed()) layers.push_back(layer(name));
  EXPECT_THAT(layers, ElementsAre(1, 2, 3, 4, 5));

  const editor::SaveReport report = editor::save_json();
  ASSERT_TRUE(report.success()) << report.summary();
  load_engine();
  EXPECT_THAT(by_layer(), ElementsAre("v", "s", "t", "level_garden", "u"));
}

TEST_F(SceneViewTest, DraggingARowOntoItselfChangesNothing) {
  ASSERT_TRUE(drag_onto("scene/t", "scene/t"));
  EXPECT_THAT(listed(), ElementsAre("s", "t", "level_garden"));
  EXPECT_THAT(by_layer(), ElementsAre("s", "t", "level_garden"));
}

TEST_F(SceneViewTest, PlusAddsASceneAboveTheHighestLayer) {
  // Layers 1 and 3 after a removal: the new one gets 4.
  ASSERT_TRUE(click("scene/t/x"));
  ASSERT_THAT(listed(), ElementsAre("s", "level_garden"));
  // The button ids end in the address of the view's row list, so they must be built from the live
  // view.
  const std::string id = editor::address_string(&view()->rows);
  ASSERT_TRUE(click("+##" + id));
  ASSERT_TRUE(click("Create##" + id));
  ASSERT_EQ(view()->rows.size(), 3u);
  const std::string made = view()->rows.back().name;
  // One above the highest layer, 3. Counting the two rows left would give 3 again and collide with
  // "level_garden".
  EXPECT_EQ(layer(made), 4);
  EXPECT_FALSE(view()->rows.back().visible);
}

// Only the direct children "a" and "c" lose their parent; "b" stays under "a" and so is no orphan.
// An empty parent also proves the object survived, as a missing one reads "<missing>".
TEST_F(SceneViewTest, RemovingASceneMakesItsChildrenOrphans) {
  ASSERT_TRUE(click("scene/s/x"));
  EXPECT_FALSE(exists("s"));
  EXPECT_THAT(listed(), ElementsAre("t", "level_garden"));
  ASSERT_TRUE(exists("a"));
  ASSERT_TRUE(exists("c"));
  EXPECT_EQ(parent_of("a"), "");
  EXPECT_EQ(parent_of("c"), "");
  EXPECT_EQ(parent_of("b"), "a");
  frame();
  EXPECT_TRUE(drawn("orphan/a"));
  EXPECT_TRUE(drawn("orphan/c"));
  EXPECT_FALSE(drawn("orphan/b"));
}

// The name "t" still resolves after the exchange, but to another object. The old row must go
// rather than act on the successor, and comparing pointers shows the successor is still the same
// scene.
TEST_F(SceneViewTest, ASceneReplacedElsewhereLeavesTheListAndItsSuccessorIsUntouched) {
  engine_->remove_entity("t");
  auto successor = Engine::create<Scene>("t").lock();
  frames(2);
  EXPECT_THAT(listed(), ElementsAre("s", "level_garden"));
  EXPECT_FALSE(drawn("scene/t/x"));
  EXPECT_EQ(engine_->get_scene("t").lock(), successor);
}

TEST_F(SceneViewTest, UntickingInitialSwitchesTheSceneOffAndTickingOnAgain) {
  ASSERT_TRUE(engine_->get_scene("s").lock()->active);
  ASSERT_TRUE(click("scene/s/initial"));
  EXPECT_FALSE(engine_->get_scene("s").lock()->active);
  // "a" is a child of "s", so it turns inactive through its parent.
  EXPECT_FALSE(engine_->get_entity("a").lock()->is_active_in_hierarchy());
  ASSERT_TRUE(click("scene/s/initial"));
  EXPECT_TRUE(engine_->get_scene("s").lock()->active);
  EXPECT_TRUE(engine_->get_entity("a").lock()->is_active_in_hierarchy());
}

TEST_F(SceneViewTest, AVisibleSceneShowsItsObjectsInTheEntityEditor) {
  EXPECT_FALSE(drawn("entity/a"));
  ASSERT_TRUE(click("scene/s/visible"));
  EXPECT_TRUE(wait_for("entity/a"));
  // "lamp" belongs to "t", whose row is still unticked.
  EXPECT_FALSE(drawn("entity/lamp"));
}

}  // namespace
}  // namespace Corvale::testing
