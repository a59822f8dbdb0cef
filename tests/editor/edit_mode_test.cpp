// `corvale -edit` end to end on the real edit loop: "Reload Data" rebuilds every
// object from the files, and the editor stays shown afterwards.
#include "editor_test_support.hpp"

#include "core/ecs/entity.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine_types.hpp"
#include "core/reflection/register_type.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace Corvale::testing {
namespace {

// Clicks the labels in order, one step per pass of the main loop, then runs on a few
// passes and stops the engine.
class ClickScript {
 public:
  // `drawn` is asked once per pass while a label is awaited, and `driver` is held by reference, so
  // the driver must outlive the script.
  ClickScript(std::function<bool(const std::string&)> drawn, ImGuiDriver& driver, std::vector<std::string> labels)
      : drawn_(std::move(drawn)), driver_(driver), labels_(std::move(labels)) {}

  // A small state machine moved on by one step per call: wait for the label, let one pass go by,
  // move the mouse, press, release. A label thus takes at least five passes, because Dear ImGui
  // has to see the hover, the press and the release in separate frames.
  void pass() {
    ++passes_;
    // Without this cap a label that is never drawn would hold step 0 for good and the main loop
    // would not end. finished() then stays false, which the test reports with the pass count.
    if (passes_ > 400) return stop();
    if (next_ >= labels_.size()) {
      // Six further passes let the test look at the frames that follow the last release before the
      // loop is stopped.
      if (++after_ == 6) stop();
      return;
    }
    const std::string& label = labels_[next_];
    switch (step_) {
      case 0:
        if (drawn_(label)) ++step_;
        return;
      case 1:
        ++step_;
        return;
      case 2:
        // The rectangle is read only now, after the idle pass, because a window that has just
        // appeared sizes itself first.
        if (auto rect = driver_.rect(label)) driver_.move_mouse(rect->centre_x(), rect->centre_y());
        ++step_;
        return;
      case 3:
        driver_.mouse_down[0] = true;
        ++step_;
        return;
      default:
        driver_.mouse_down[0] = false;
        step_ = 0;
        ++next_;
        return;
    }
  }
  std::function<void()> on_stop;
  int passes() const { return passes_; }
  bool finished() const { return next_ >= labels_.size(); }

 private:
  void stop() {
    if (on_stop) on_stop();
    if (auto engine = Engine::existing().lock()) engine->stop();
  }
  std::function<bool(const std::string&)> drawn_;
  ImGuiDriver& driver_;
  std::vector<std::string> labels_;
  std::size_t next_ = 0;
  int step_ = 0;
  int passes_ = 0;
  int after_ = 0;
};

// start() runs the main loop and blocks, so the whole scenario is driven from on_pass: it notes
// the first objects, samples the state once the clicks are through, and lets the script stop the
// engine.
TEST_F(EditorTest, ReloadDataRebuildsEveryObjectAndKeepsTheEditorShown) {
  use_data(fixture("writer"));
  drop_engine();
  engine_ = Engine::get().lock();
  engine_->set_host(host_);
  const fs::path config = home_.path() / "engine.jsonc";
  write_file(config, "{ \"ecs\": \"" + (data_ / "engine/core/ecs.json").string() + "\", \"game_json\": \"" +
                         (data_ / "game/game.json").string() + "\", \"shutdown_delay\": 0 }");
  // The stand-in debug system is registered with the types the engine's start registers.
  type_list_table().game.push_back([](const std::string& name_space) { register_type<DebugStandIn>(name_space); });

  // Owning pointers keep the old objects alive across the reload, so no new object can take an old
  // address and the inequality checks below mean what they say.
  std::shared_ptr<Object> editor_before, debug_before, flower_before;
  ClickScript script([this](const std::string& label) { return drawn(label); }, *driver_, {"menu/File", "Reload Data", "Reload Data/OK"});
  std::vector<bool> menu_shown_after_reload;
  int loads_seen = 0;
  host_->on_pass = [&] {
    if (!editor_before && Engine::get_system<editor::EditorSystem>().lock()) {
      editor_before = Engine::get_system<editor::EditorSystem>().lock();
      debug_before = engine_->get_system("debug").lock();
      flower_before = engine_->get_entity("flower").lock();
    }
    // Sampling comes before script.pass(), so the first sample is taken in the pass after the last
    // release.
    if (script.finished()) {
      // Drawn in the frame before: the bar's menus (the File menu may still be open).
      ImGuiWindow* bar = ImGui::FindWindowByName("##MainMenuBar");
      menu_shown_after_reload.push_back(bar && bar->WasActive && drawn("menu/Viewers"));
      auto debug = std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock());
      EXPECT_TRUE(debug && debug->enabled) << "the debug mode is on again after the reload";
    }
    script.pass();
  };
  EngineSettings settings;
  settings.config_path = config.string();
  settings.mode = EngineMode::edit;
  EXPECT_EQ(engine_->start(settings), 0);
  // The callback captures locals of this test by reference, while host_ belongs to the fixture and
  // outlives them.
  host_->on_pass = nullptr;

  for (const auto& line : log_.lines()) {
    if (line.find("Engine loading ECS architecture cache files") != std::string::npos) ++loads_seen;
  }
  EXPECT_TRUE(script.finished()) << "passes: " << script.passes();
  EXPECT_EQ(loads_seen, 2) << "the first load and the reload";
  ASSERT_TRUE(editor_before && debug_before && flower_before);
  auto editor_after = Engine::get_system<editor::EditorSystem>().lock();
  EXPECT_EQ(editor_after, editor_before) << "the editor survives the reload";
  EXPECT_FALSE(editor_after->update_systems) << "still holding the game";
  EXPECT_NE(engine_->get_system("debug").lock(), debug_before) << "the debug system was made anew";
  EXPECT_NE(engine_->get_entity("flower").lock(), flower_before) << "every object was made anew";
  // Each(true) also holds for an empty list, so at least one sample has to be proved first.
  ASSERT_FALSE(menu_shown_after_reload.empty());
  EXPECT_THAT(menu_shown_after_reload, ::testing::Each(true)) << "the editor stays shown after the reload";
  type_list_table().game.pop_back();
}

}  // namespace
}  // namespace Corvale::testing
