// Every entry of the File menu, with OK and with Cancel where it asks.
#include "editor_test_support.hpp"

#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "editor/menus/file_menu.hpp"
#include "editor/saved_state.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

// The constructor loads the data, so a test body starts with the engine up, running and with its
// debug system enabled. Tests work through choose and then look at three things: the labels drawn,
// the editor's save_report and the engine's pending_action.
class FileMenuTest : public EditorTest {
 protected:
  FileMenuTest() {
    use_data(fixture("writer"));
    load_engine();
    // The debug system is looked up in the engine, so this has to come after load_engine.
    std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock())->enabled = true;
    // Engine::reload acts only in a running engine.
    engine_->running = true;
  }
  // Opens the File menu unless it is still open (a closed dialog leaves it open).
  bool choose(const std::string& entry) {
    // File is clicked only when the entry is not drawn yet. If that click fails, false goes back
    // without trying the entry, so callers can assert on the one result.
    if (!drawn(entry) && !click("menu/File")) return false;
    return click(entry);
  }
};

TEST_F(FileMenuTest, HasItsSevenEntriesAndDrawsTheSeparatorsAsLines) {
  const auto items = editor::FileMenu().items();
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item.name);
  EXPECT_THAT(names, ElementsAre("Save Data", "-", "Reload Data", "Reload Lua", "-", "Run Corvale", "Return to Editor"));
  EXPECT_EQ(editor::FileMenu().name(), "File");
  ASSERT_TRUE(click("menu/File"));
  std::vector<std::string> buttons;
  for (const auto& label : driver_->labels()) {
    // rfind with position 0 tests for a prefix: "menu/File" is dropped, "Save Data" is kept. Of
    // the seven items five labels must remain, with no "-" among them, which shows that separators
    // do not become buttons.
    if (label.rfind("menu/", 0) != 0) buttons.push_back(label);
  }
  EXPECT_THAT(buttons, ElementsAre("Save Data", "Reload Data", "Reload Lua", "Run Corvale", "Return to Editor"));
}

TEST_F(FileMenuTest, SaveDataSavesOnSaveAndShowsTheResultAndCancelLeavesTheFiles) {
  const auto before = snapshot(data_);
  ASSERT_TRUE(choose("Save Data"));
  EXPECT_FALSE(drawn("Save Data/OK")) << "the save dialog has no OK";
  ASSERT_TRUE(click("Save Data/Cancel"));
  frames(2);
  EXPECT_EQ(snapshot(data_), before);
  EXPECT_FALSE(drawn("Save Data/Save"));

  ASSERT_TRUE(choose("Save Data"));
  ASSERT_TRUE(click("Save Data/Save"));
  ASSERT_TRUE(editor()->save_report.has_value());
  EXPECT_TRUE(editor()->save_report->success()) << editor()->save_report->summary();
  // Nothing was edited in this test, yet the bytes must differ: the save writes the fixture's data
  // in another form than the fixture has.
  EXPECT_NE(snapshot(data_), before);
  ASSERT_TRUE(wait_for("Save Data: result/OK"));
  ASSERT_TRUE(click("Save Data: result/OK"));
  frames(2);
  // The report stays set while the result dialog is open, and its OK clears it.
  EXPECT_FALSE(editor()->save_report.has_value());
  EXPECT_FALSE(drawn("Save Data: result/OK"));
}

TEST_F(FileMenuTest, AFailedSaveIsShownAsAFailure) {
  // A name typed into the editor that would leave the scene's folder.
  auto made = Engine::create<GameObject>("../x").lock();
  // The parent decides the folder, so "../x" is resolved against the attic's. The test on made
  // comes first so that a failed creation ends here instead of being dereferenced.
  ASSERT_TRUE(made && made->assign_parent(engine_->get_entity("attic").lock()));
  editor::SavedState::get().note_made(made);
  ASSERT_TRUE(choose("Save Data"));
  ASSERT_TRUE(click("Save Data/Save"));
  ASSERT_TRUE(editor()->save_report.has_value());
  EXPECT_FALSE(editor()->save_report->success());
  EXPECT_THAT(editor()->save_report->summary(), ::testing::HasSubstr("Nothing was saved"));
  EXPECT_TRUE(wait_for("Save Data: result/OK"));
}

TEST_F(FileMenuTest, ReloadDataActsOnlyOnOkAndNoKeyConfirmsIt) {
  ASSERT_TRUE(choose("Reload Data"));
  ASSERT_TRUE(click("Reload Data/Cancel"));
  // An empty pending_action means that no reload has been requested.
  EXPECT_FALSE(engine_->pending_action);

  ASSERT_TRUE(choose("Reload Data"));
  ASSERT_TRUE(wait_for("Reload Data/OK"));
  frames(2);
  // Keys meant for the game: the dialog's default focus is not on OK.
  driver_->move_mouse(1200.0f, 700.0f);
  // Space and Enter press whatever has the focus, and the arrows between them move it, so the
  // neighbouring buttons get tried too.
  for (int key : {ImGuiKey_Space, ImGuiKey_Enter, ImGuiKey_LeftArrow, ImGuiKey_Space, ImGuiKey_Enter, ImGuiKey_RightArrow,
                  ImGuiKey_Space, ImGuiKey_UpArrow, ImGuiKey_DownArrow, ImGuiKey_Space, ImGuiKey_KeyPadEnter,
                  ImGuiKey_LeftArrow, ImGuiKey_LeftArrow, ImGuiKey_Enter, ImGuiKey_Space}) {
    driver_->press_key(key);
    frames(2);
  }
  EXPECT_FALSE(engine_->pending_action) << "a key confirmed the reload";
  // The keys may have reached Cancel, which only closes the dialog.
  if (!drawn("Reload Data/OK")) {
    ASSERT_TRUE(choose("Reload Data"));
  }
  // A real click must still work, otherwise the key check above would also pass with a dead OK
  // button.
  ASSERT_TRUE(click("Reload Data/OK"));
  EXPECT_TRUE(engine_->pending_action);
}

TEST_F(FileMenuTest, ReloadLuaActsOnTheClick) {
  write_file(data_ / "engine/lua/custom/wave.lua", "return 2");
  ASSERT_TRUE(choose("Reload Lua"));
  // The new text is there straight after the click, with no dialog and no pending action in
  // between.
  EXPECT_EQ(engine_->lua_functions.at("wave"), "return 2");
  EXPECT_FALSE(engine_->pending_action);
}

TEST_F(FileMenuTest, RunCorvaleReleasesTheGameOnOkAndReturnHoldsItAtOnce) {
  // Both flags start as false so that Cancel can be seen to leave them and OK to set them.
  editor()->update_systems = editor()->render_systems = false;
  ASSERT_TRUE(choose("Run Corvale"));
  ASSERT_TRUE(click("Run Corvale/Cancel"));
  EXPECT_FALSE(editor()->update_systems);
  EXPECT_FALSE(engine_->pending_action);

  ASSERT_TRUE(choose("Run Corvale"));
  ASSERT_TRUE(click("Run Corvale/OK"));
  EXPECT_TRUE(editor()->update_systems);
  EXPECT_TRUE(editor()->render_systems);
  EXPECT_TRUE(engine_->pending_action);
  // Cleared by hand, so that the last check sees the request made by Return to Editor and not the
  // one left by Run Corvale.
  engine_->pending_action = nullptr;

  ASSERT_TRUE(choose("Return to Editor"));
  EXPECT_FALSE(editor()->update_systems);
  EXPECT_FALSE(editor()->render_systems);
  EXPECT_TRUE(engine_->pending_action);
}

}  // namespace
}  // namespace Corvale::testing
