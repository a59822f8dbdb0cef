// The editor system over the headless driver: the menu bar, views opening and closing,
// the cursor, the hold on the game, and what must never happen headless.
#include "editor_test_support.hpp"

#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "editor/confirm_button.hpp"
#include "editor/editor_system.hpp"
#include "editor/menus/file_menu.hpp"
#include "editor/views/parallax_view.hpp"
#include "platform/platform_window.hpp"
#include "platform/window.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;

// Starts each test with the writer fixture loaded and the debug mode on, since the editor draws
// nothing while that mode is off.
class EditorSystemTest : public EditorTest {
 protected:
  EditorSystemTest() {
    use_data(fixture("writer"));
    load_engine();
    set_debug(true);
  }
  // The assertion lives in a void helper because GoogleTest's ASSERT macros return from the
  // function they stand in, which a constructor does not allow.
  void set_debug(bool on) {
    auto debug = std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock());
    ASSERT_TRUE(debug);
    debug->enabled = on;
  }
  // Keeps the drawing order of the latest frame, which the ElementsAre checks depend on. Comparing
  // rfind at position 0 matches the prefix only at the start of a label.
  std::vector<std::string> labels_starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& label : driver_->labels()) {
      if (label.rfind(prefix, 0) == 0) found.push_back(label);
    }
    return found;
  }
  // Clicks the close box of the window of that title.
  bool close_window(const std::string& title) {
    // Draws once first, so the lookup and the title bar's rectangle describe the present state and
    // not that of an earlier click.
    frame();
    ImGuiWindow* window = ImGui::FindWindowByName(title.c_str());
    if (!window || !window->WasActive) return false;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float size = ImGui::GetFontSize();
    const ImRect bar = window->TitleBarRect();
    // Aims inside the close box at the right end of the title bar. With a font size of 13 and a
    // frame padding of 4 by 3, the point lies 14.5 pixels left of the bar's right edge and 9.5
    // below its top. Hover, press and release then get a frame each.
    driver_->move_mouse(bar.Max.x - style.FramePadding.x * 2.0f - size * 0.5f, bar.Min.y + style.FramePadding.y + size * 0.5f);
    frame();
    driver_->mouse_down[0] = true;
    frame();
    driver_->mouse_down[0] = false;
    frame();
    return true;
  }
  // Dear ImGui keeps its record of a window after the window is no longer drawn, so finding it by
  // name is not enough; WasActive tells whether it was in use.
  bool window_shown(const std::string& title) {
    ImGuiWindow* window = ImGui::FindWindowByName(title.c_str());
    return window && window->WasActive;
  }
  // The test and the editor work on the same object, so the counters can be read directly after
  // frames have run.
  std::shared_ptr<CountingView> add_counting_view() {
    auto view = std::make_shared<CountingView>();
    editor()->add_view(view);
    return view;
  }
};

TEST_F(EditorSystemTest, TheMenuBarListsFileThenTheCategoriesAndOpensEachViewOnce) {
  auto view = add_counting_view();
  frame();
  EXPECT_THAT(labels_starting("menu/"), ElementsAre("menu/File", "menu/Editors", "menu/Misc", "menu/Viewers"));
  // Each menu has to end before the next begins, which proves the order on screen and not just the
  // order of the calls.
  EXPECT_LE(driver_->rect("menu/File")->max_x, driver_->rect("menu/Editors")->min_x);
  EXPECT_LE(driver_->rect("menu/Editors")->max_x, driver_->rect("menu/Misc")->min_x);
  EXPECT_LE(driver_->rect("menu/Misc")->max_x, driver_->rect("menu/Viewers")->min_x);
  // The game runs (update_systems true) and no category menu is open: no cursor.
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_None);

  // The click leaves the menu open, so its entries are drawn and noted with the "view/" prefix in
  // the following frames.
  ASSERT_TRUE(click("menu/Misc"));
  EXPECT_THAT(labels_starting("view/"),
              ElementsAre("view/Cheats & Utility", "view/Counting View", "view/ImGUI Tutorial & Reference"));
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Arrow) << "an open category menu shows the arrow";
  ASSERT_TRUE(click("view/Counting View"));
  frames(2);
  EXPECT_TRUE(view->open);
  EXPECT_EQ(view->opened, 1);
  EXPECT_GT(view->updated, 0);
  EXPECT_TRUE(window_shown("Counting View"));
  // The expected 300 by 200 comes from CountingView::size.
  const ImVec2 size = ImGui::FindWindowByName("Counting View")->Size;
  EXPECT_EQ(size.x, 300.0f);
  EXPECT_EQ(size.y, 200.0f);

  // Choosing it again changes nothing.
  ASSERT_TRUE(click("menu/Misc"));
  ASSERT_TRUE(click("view/Counting View"));
  EXPECT_EQ(view->opened, 1);

  // The close box closes it, and on_close follows.
  ASSERT_TRUE(close_window("Counting View"));
  EXPECT_FALSE(view->open);
  EXPECT_EQ(view->closed, 1);
  frames(2);
  EXPECT_FALSE(window_shown("Counting View"));

  // Holding the game shows the arrow.
  editor()->update_systems = false;
  frame();
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Arrow);

  // Shutdown reaches every view, open or not, never opened included.
  auto parallax = std::dynamic_pointer_cast<editor::ParallaxView>(editor()->find_view("Parallax Preview"));
  ASSERT_TRUE(parallax);
  editor()->shutdown();
  // The close box accounted for the first on_close; shutdown adds the second although the view is
  // already closed.
  EXPECT_EQ(view->closed, 2);
}

TEST_F(EditorSystemTest, WithTheDebugModeOffNothingIsDrawnAndTheCursorIsLeftAlone) {
  frame();
  // The count has to be above zero here, or the later check that it has not grown would also pass
  // with a host that never draws.
  const int begun = host_->frames_begun;
  ASSERT_GT(begun, 0);
  // The hand serves as a marker, since the editor's own choices are the arrow or no cursor. Dear
  // ImGui's NewFrame would also set it back to the arrow, so its survival shows that no frame was
  // begun.
  ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  set_debug(false);
  frame();
  EXPECT_TRUE(driver_->labels().empty());
  EXPECT_EQ(host_->frames_begun, begun) << "no frame is begun for an editor that is not shown";
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
}

TEST_F(EditorSystemTest, WithoutARendererNoFrameIsEverBegun) {
  // Only the renderer is taken away; the host still reports an open window, so the missing
  // renderer alone must hold the frame back.
  host_->renderer = false;
  frames(3);
  EXPECT_EQ(host_->frames_begun, 0);
  EXPECT_FALSE(imgui_frame_started);
  EXPECT_EQ(ImGui::GetFrameCount(), 0);
  // Calls render() directly, past the engine's own render step, to show that the editor itself
  // holds back too.
  editor()->render();
  EXPECT_EQ(ImGui::GetFrameCount(), 0);
}

// Its category has the same name as the File menu, so its views must end up under "File Views"
// instead.
struct FileView : editor::View<FileView> {
  static constexpr const char* title = "Clash";
  static constexpr const char* view_category = "File";
  static constexpr editor::ViewSize size{100.0f, 100.0f};
  void on_update(float) override {}
};
// Clashes by title: with an empty category the view becomes a menu of its own, called "File" like
// the existing one. Dear ImGui does not show what follows "##" but uses it for the identifier, so
// "File##View" reads the same and stays distinct.
struct OwnMenuView : editor::View<OwnMenuView> {
  static constexpr const char* title = "File";
  static constexpr const char* view_category = "";
  static constexpr editor::ViewSize size{100.0f, 100.0f};
  void on_update(float) override {}
};
struct FilesMenu : editor::Menu<FilesMenu> {
  static constexpr const char* title = "Files";
  static const std::vector<editor::MenuItem>& entries() { return editor::file_menu_items(); }
};

TEST_F(EditorSystemTest, NamesThatClashGetTheirSuffixes) {
  auto own = std::make_shared<OwnMenuView>();
  editor()->add_view(std::make_shared<FileView>());
  editor()->add_view(own);
  EXPECT_EQ(editor()->views.count("File Views"), 1u);
  EXPECT_EQ(editor()->views.count("File"), 0u);
  // A menu named like an existing category.
  editor()->add_menu(std::make_shared<editor::FileMenu>());
  // operator[] creates an empty category, which is all the clash with FilesMenu needs.
  editor()->views["Files"];
  editor()->add_menu(std::make_shared<FilesMenu>());
  EXPECT_EQ(editor()->menus.count("Files Menu"), 1u);
  // Both made-up entries are removed before the next frame, so neither reaches the menu bar drawn
  // below.
  editor()->views.erase("Files");
  editor()->menus.erase("Files Menu");

  // A view without a category is a menu of its own; opening that menu opens the view.
  frame();
  EXPECT_TRUE(drawn("menu/File##View"));
  ASSERT_TRUE(click("menu/File##View"));
  EXPECT_TRUE(own->open);
}

TEST_F(EditorSystemTest, TheTutorialIsDearImGuisDemoWindowAndItsCloseBoxClosesTheView) {
  ASSERT_TRUE(click("menu/Misc"));
  ASSERT_TRUE(click("view/ImGUI Tutorial & Reference"));
  frames(2);
  auto tutorial = editor()->find_view("ImGUI Tutorial & Reference");
  ASSERT_TRUE(tutorial && tutorial->open);
  EXPECT_TRUE(window_shown("Dear ImGui Demo"));
  EXPECT_FALSE(window_shown("ImGUI Tutorial & Reference")) << "no host window of its own";
  ASSERT_TRUE(close_window("Dear ImGui Demo"));
  EXPECT_FALSE(tutorial->open);
}

TEST_F(EditorSystemTest, TheParallaxViewMovesCamerasAndPutsThemBackOnClosing) {
  auto meadow = engine_->get_scene("meadow").lock();
  // Set before the view is opened, so this is the offset to be saved. Values other than zero tell
  // a restored offset from one merely reset.
  meadow->camera_offset = {0.1f, 0.2f};
  ASSERT_TRUE(click("menu/Viewers"));
  ASSERT_TRUE(click("view/Parallax Preview"));
  ASSERT_TRUE(click("scene/meadow"));
  ASSERT_TRUE(wait_for("scene/meadow/camera x"));
  EXPECT_FALSE(drawn("scene/attic/camera x")) << "sliders only under an expanded node";
  // The rectangle can be taken without a check because wait_for has just seen the label. It is a
  // copy, so the frames below do not change it.
  const ItemRect slider = *driver_->rect("scene/meadow/camera x");
  // The item is the slider's frame, then its label: aim at the frame's right end.
  const float frame_width = slider.max_x - slider.min_x - ImGui::CalcTextSize("camera x").x -
                            ImGui::GetStyle().ItemInnerSpacing.x;
  // Three pixels inside the right end keeps the press on the slider and gives a value near its
  // maximum. An item 200 wide with a 56 wide label and a spacing of 4 has a 140 wide frame, so the
  // mouse goes to 137 from its left edge.
  driver_->move_mouse(slider.min_x + frame_width - 3.0f, slider.centre_y());
  frame();
  driver_->mouse_down[0] = true;
  frames(2);
  driver_->mouse_down[0] = false;
  frame();
  EXPECT_GT(meadow->camera_offset.x, 0.5f);

  // This scene appears while the view is open. Its offset starts at 0.3, so the zero expected
  // after closing can only come from the view's reset.
  auto cellar = Engine::create<Scene>("cellar").lock();
  ASSERT_TRUE(cellar);
  cellar->camera_offset = {0.3f, 0.3f};
  auto attic = engine_->get_scene("attic").lock();
  ASSERT_TRUE(close_window("Parallax Preview"));
  EXPECT_EQ(meadow->camera_offset, Vector2D(0.1f, 0.2f));
  EXPECT_EQ(attic->camera_offset, Vector2D(0.0f, 0.0f));
  EXPECT_EQ(cellar->camera_offset, Vector2D(0.0f, 0.0f)) << "made after the opening: no saved offset";
}

TEST_F(EditorSystemTest, WhileDearImGuiWantsInputTheGameGetsNoPressButAlwaysTheRelease) {
  auto view = add_counting_view();
  editor::EditorSystem::open_view(*view);
  frames(2);
  auto window = Window::get().lock();
  // Every key code maps to the same button, so the key code 65 used below is certain to stand for
  // one the game could receive.
  window->set_key_translator([](int, int) { return Button::enter; });
  PlatformWindow platform(window.get(), EngineMode::play);
  const auto press_key = WindowMessage::key_change(65, 0, ButtonState::PRESSED);
  const auto release_key = WindowMessage::key_change(65, 0, ButtonState::RELEASED);
  const auto press_mouse = WindowMessage::mouse_button_change(0, ButtonState::PRESSED);
  const auto release_mouse = WindowMessage::mouse_button_change(0, ButtonState::RELEASED);

  // Nothing of Dear ImGui under the mouse, no text field active: the game gets all.
  driver_->move_mouse(1200.0f, 700.0f);
  frames(2);
  // A true result means that the message went on to the game, a false one that it was held back.
  EXPECT_TRUE(platform.handle_button_message(press_key));
  EXPECT_TRUE(platform.handle_button_message(press_mouse));

  // The text field takes the keys, and the window under the pointer the clicks.
  ASSERT_TRUE(click("counting/field"));
  // Dear ImGui works out its claims on keyboard and mouse at the start of a frame, so the click
  // needs one more frame to show in the flags. click() leaves the mouse on the field, which keeps
  // the mouse claimed as well.
  frames(1);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  ASSERT_TRUE(ImGui::GetIO().WantCaptureMouse);
  EXPECT_FALSE(platform.handle_button_message(press_key));
  EXPECT_FALSE(platform.handle_button_message(press_mouse));
  // Releases pass even while input is claimed; otherwise a button pressed before the claim would
  // stay down for the game.
  EXPECT_TRUE(platform.handle_button_message(release_key));
  EXPECT_TRUE(platform.handle_button_message(release_mouse));

  // A reload begins with the editor's shutdown: the active field, and with it the
  // claim on the keyboard, are gone, and the views let go of what they held.
  int hooks = 0;
  editor::reload_hooks().push_back([&hooks] { ++hooks; });
  editor()->shutdown();
  // An identifier of 0 means that no item is active.
  EXPECT_EQ(ImGui::GetActiveID(), 0u);
  EXPECT_EQ(hooks, 1);
  EXPECT_FALSE(view->open);
  Window::destroy_instance();
}

}  // namespace
}  // namespace Corvale::testing
