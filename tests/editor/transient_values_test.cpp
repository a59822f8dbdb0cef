// What the running game and the cheats put on saved objects is not saved: each case
// loads a copy of the shipped data, saves it once (the form the save writes), does what
// the case names, and saves again. The second save writes no byte, and the next load
// gives no warning the first did not.
#include "editor_test_support.hpp"

#include "components/action_component.hpp"
#include "components/shake_component.hpp"
#include "components/sprite_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/event_system.hpp"
#include "editor/data_writer.hpp"
#include "editor/views/misc_view.hpp"
#include "systems/cursor_system.hpp"
#include "game/components/plant_component.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace Corvale::testing {
namespace {

class TransientValues : public EditorTest {
 protected:
  void SetUp() override {
    use_shipped_data();
    load_engine();
    debug()->enabled = true;
    editor()->update_systems = editor()->render_systems = true;
    const editor::SaveReport first = editor::save_json();
    ASSERT_TRUE(first.success()) << first.summary();
    saved_ = snapshot(data_);
    warnings_ = warnings();
  }

  std::shared_ptr<DebugStandIn> debug() {
    return std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock());
  }
  std::size_t warnings() const {
    std::size_t count = 0;
    for (const auto& line : log_.lines()) {
      if (line.find("[ warning]") != std::string::npos) ++count;
    }
    return count;
  }
  // The game's own frames, the editor drawn over them.
  void run_game(int count) { frames(count); }
  void trigger(const std::string& name, const std::shared_ptr<Object>& sender) {
    Engine::get_system<EventSystem>().lock()->trigger(name, Event(sender, nullptr));
    run_game(2);
  }
  void open_cheats() {
    auto view = editor()->find_view("Cheats & Utility");
    ASSERT_TRUE(view);
    editor::EditorSystem::open_view(*view);
    // Tall enough for every button.
    driver_->display_height = 1400.0f;
    frames(2);
    ImGui::SetWindowSize("Cheats & Utility", ImVec2(500.0f, 1300.0f));
    frames(2);
  }

  void expect_nothing_saved() {
    const editor::SaveReport second = editor::save_json();
    ASSERT_TRUE(second.success()) << second.summary();
    EXPECT_THAT(second.written, ::testing::IsEmpty());
    EXPECT_THAT(second.removed, ::testing::IsEmpty());
    EXPECT_EQ(snapshot(data_), saved_);
    const std::size_t before_reload = warnings();
    load_engine();
    EXPECT_EQ(warnings() - before_reload, warnings_) << "the next load warns about something new";
  }

  std::map<std::string, std::string> saved_;
  std::size_t warnings_ = 0;
};

TEST_F(TransientValues, TheGardenShakeOfBumpGardenAndItsSliders) {
  open_cheats();
  auto shake = engine_->get_scene("level_garden").lock()->get_component<ShakeComponent>();
  ASSERT_TRUE(shake);
  ASSERT_TRUE(click("Bump Garden"));
  EXPECT_GT(shake->trauma, 0.0f);
  shake->frequency = 3.0f;  // as the "ShakeFrequency" slider sets it
  expect_nothing_saved();
}

TEST_F(TransientValues, HoverPicturesOfAButtonUnderThePointer) {
  auto button = engine_->get_game_object("start_button").lock();
  ASSERT_TRUE(button);
  auto sprite = button->get_component<SpriteComponent>();
  ASSERT_TRUE(sprite && !sprite->hover.empty());
  const std::string resting = sprite->image_file;
  engine_->get_scene("menu_title_ui").lock()->set_active(true);
  run_game(2);
  // What the interface does when the cursor comes over the button.
  Engine::get_system<CursorSystem>().lock()->hover_pictures.show(button);
  ASSERT_NE(sprite->image_file, resting) << "the hover picture is shown";
  expect_nothing_saved();
}

TEST_F(TransientValues, AButtonLockedByATransition) {
  auto button = engine_->get_game_object("start_button").lock();
  ASSERT_TRUE(button);
  engine_->get_scene("menu_title_ui").lock()->set_active(true);
  run_game(2);
  trigger("on_exit_transition", nullptr);
  ASSERT_TRUE(button->get_component<ActionComponent>()->locked);
  expect_nothing_saved();
}

TEST_F(TransientValues, PlantsSownByTheCheatsAndGrownWhileTheGameRuns) {
  engine_->get_scene("level_garden").lock()->set_active(true);
  run_game(2);
  ASSERT_TRUE(engine_->get_game_object("plant_0").lock() || engine_->get_game_object("tile_0").lock())
      << "the garden made its tiles";
  open_cheats();
  ASSERT_TRUE(click("Plant Pumpkins"));
  run_game(120);
  int planted = 0;
  engine_->for_each_game_object([&planted](std::shared_ptr<GameObject> object) {
    if (auto plant = object->get_component<game::PlantComponent>(); plant && !plant->plant_name.empty()) ++planted;
  });
  ASSERT_GT(planted, 0);
  expect_nothing_saved();
}

TEST_F(TransientValues, TheGameRunningBehindTheEditor) {
  // Splash, loading and title: scenes come and go, objects move and fade.
  run_game(400);
  expect_nothing_saved();
}

}  // namespace
}  // namespace Corvale::testing
