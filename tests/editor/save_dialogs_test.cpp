// The save's two dialogs fit the screen whatever they list: a summary line, then the
// lists in a region of their own that scrolls, then the buttons, always in reach.
#include "editor_test_support.hpp"

#include "core/ecs/game_object.hpp"
#include "editor/data_writer.hpp"
#include "editor/saved_state.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

namespace Corvale::testing {
namespace {

class SaveDialogs : public EditorTest {
 protected:
  SaveDialogs() {
    use_data(fixture("writer"));
    load_engine();
    std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock())->enabled = true;
  }
  void expect_on_screen(const std::string& label) {
    auto rect = driver_->rect(label);
    ASSERT_TRUE(rect) << label;
    EXPECT_GE(rect->min_y, 0.0f) << label;
    EXPECT_LE(rect->max_y, driver_->display_height) << label;
    EXPECT_LE(rect->max_x, driver_->display_width) << label;
  }
};

TEST_F(SaveDialogs, AResultOf168FilesKeepsItsOkInReach) {
  editor::SaveReport report;
  report.attempted = true;
  for (int i = 0; i < 168; ++i) report.written.push_back("engine/scenes/menu/button_" + std::to_string(i) + ".json");
  report.disk = editor::DiskState::saved;
  frames(2);  // the editor's windows made, as they are before any save
  editor()->report_save(report);
  ASSERT_TRUE(wait_for("Save Data: result/OK"));
  frames(2);
  expect_on_screen("Save Data: result/OK");
  auto lists = driver_->rect("save lists");
  ASSERT_TRUE(lists);
  EXPECT_LE(lists->max_y - lists->min_y, driver_->display_height * 0.5f + 1.0f);
  ASSERT_TRUE(click("Save Data: result/OK"));
  EXPECT_FALSE(editor()->save_report.has_value());
}

TEST_F(SaveDialogs, TheSaveDialogSaysWhichFilesGoBeforeTheyGo) {
  // Twenty objects of the attic deleted: each file is listed, and Save stays in reach.
  driver_->display_height = 400.0f;
  ASSERT_TRUE(editor::save_json().success());
  for (int i = 0; i < 20; ++i) {
    auto made = Engine::create<GameObject>("crate_" + std::to_string(i)).lock();
    ASSERT_TRUE(made->assign_parent(engine_->get_entity("attic").lock()));
    editor::SavedState::get().note_made(made);
  }
  ASSERT_TRUE(editor::save_json().success());
  for (int i = 0; i < 20; ++i) {
    const std::string name = "crate_" + std::to_string(i);
    editor::SavedState::get().note_removed(engine_->get_entity(name).lock());
    engine_->remove_entity(name);
  }
  EXPECT_EQ(editor::preview_save().removed.size(), 20u);
  ASSERT_TRUE(click("menu/File"));
  ASSERT_TRUE(click("Save Data"));
  ASSERT_TRUE(wait_for("Save Data/Save"));
  frames(2);
  EXPECT_TRUE(drawn("save lists"));
  expect_on_screen("Save Data/Save");
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(fs::exists(data_ / ("engine/scenes/attic/crate_" + std::to_string(i) + ".json")));
  ASSERT_TRUE(click("Save Data/Save"));
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(fs::exists(data_ / ("engine/scenes/attic/crate_" + std::to_string(i) + ".json")));
}

}  // namespace
}  // namespace Corvale::testing
