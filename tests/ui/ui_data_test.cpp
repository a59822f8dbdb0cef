#include "ui/ui_fixture.hpp"

#include "components/slider_component.hpp"
#include "components/sprite_component.hpp"
#include "components/transform_component.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

// A menu as the data gives it: a scene, a button with a key, a hover picture and an
// audible collider, and a slider, each an object entry read through the engine.
class UIDataTest : public UITest {
 public:
  UIDataTest() {
    const json::Document document =
        json::read((std::filesystem::path(CORVALE_FIXTURES_DIR) / "ui" / "audio_menu.json").string());
    for (const auto& entry : document["entities"].GetArray()) Engine::create_from_json(entry);
    button_ = engine_->get_game_object("back_button").lock();
    slider_ = engine_->get_game_object("music_slider").lock();
    watch({"on_back", "on_ui_press", "on_ui_click", "on_slider"});
  }
  std::shared_ptr<GameObject> button_, slider_;
};

TEST_F(UIDataTest, TheSystemEntryOfTheEngineDataMakesTheSystem) {
  auto made = Engine::create_from_json(json::parse(R"({"class": "system", "type": "ui", "name": "ui_again"})")).lock();
  ASSERT_TRUE(std::dynamic_pointer_cast<UISystem>(made));
  EXPECT_TRUE(UISystem::schema.bindings.empty()) << "no settings";
}

TEST_F(UIDataTest, AMenuReadFromItsEntriesAnswersKeysCursorAndDrags) {
  ASSERT_TRUE(button_ && slider_);
  ASSERT_TRUE(ui_->subscriptions.at("entity").count("back_button"));

  queue_button(Button::esc, ButtonState::PRESSED);
  frames(2);
  EXPECT_THAT(seen(), ElementsAre("on_back:back_button"));

  auto sprite = button_->get_component<SpriteComponent>();
  move_to({-0.45f, 0.32f});
  frame();
  EXPECT_EQ(sprite->image_file, "ui/back_hover.png");
  click();
  EXPECT_THAT(seen(), ElementsAre("on_ui_press:back_button", "on_back:back_button", "on_ui_click:back_button"));
  move_to({0.0f, -0.4f});
  frame();
  EXPECT_EQ(sprite->image_file, "ui/back.png");

  // A new slider stands at its low end until its value is set (the audio system's
  // restore); a drag then takes it along its range.
  auto transform = slider_->get_component<TransformComponent>();
  auto slider = slider_->get_component<SliderComponent>();
  EXPECT_NEAR(transform->position.x, -0.1f, 1e-6f);
  UISystem::set_slider_value(*slider_, {0.5f, 0.0f});
  EXPECT_NEAR(transform->position.x, 0.2f, 1e-6f);
  move_to({0.2f, 0.0f});
  queue_button(Button::mouse_left, ButtonState::PRESSED);
  frame();
  move_to({0.21f, 0.0f});
  frame();
  move_to({0.36f, 0.0f});
  EXPECT_NEAR(transform->position.x, 0.35f, 1e-5f);
  EXPECT_NEAR(slider->value.x, 0.75f, 1e-5f);
  release();
  const auto events = seen();
  EXPECT_GE(std::count(events.begin(), events.end(), "on_slider:music_slider"), 2);
  move_to({0.0f, 0.0f});
  frame();
  EXPECT_TRUE(seen().empty()) << "let go with the button";
}

}  // namespace
}  // namespace Corvale::testing
