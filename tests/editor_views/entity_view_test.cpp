// The game object viewer: "create" and its names, "Add Component" and "Create Copy".
#include "views_test_support.hpp"

#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "editor/data_writer.hpp"
#include "editor/text_labels.hpp"
#include "editor/views/entity_view.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace Corvale::testing {
namespace {

// Exercises the object viewer by pressing its widgets and then reading the view's own fields and
// the engine's objects. The constructor opens the view, and view() finds it again by title. Tests
// of an object's menu go through open_menu, which shows that object's window before clicking.
// Several tests compare pointers as well as names, because an object replaced under the same name
// would otherwise pass unnoticed.
class EntityViewTest : public ViewsTest {
 protected:
  EntityViewTest() { open("GameObject Viewer"); }
  std::shared_ptr<editor::EntityView> view() {
    return std::dynamic_pointer_cast<editor::EntityView>(editor()->find_view("GameObject Viewer"));
  }
  // Opens the object's window and the menu of its bar.
  bool open_menu(const std::string& object, const std::string& menu) {
    // Setting the flag shows the window without clicking the object's row, so these tests do not
    // depend on the list.
    view()->windows[object] = true;
    return click(object + "/" + menu);
  }
  // Comparing this count before and after a click reveals an extra object even when its name is
  // not known.
  int game_objects() {
    int count = 0;
    engine_->for_each_game_object([&](std::shared_ptr<GameObject>) { ++count; });
    return count;
  }
};

TEST_F(EntityViewTest, CreateNamesTheNamelessAndRefusesANameInUse) {
  ASSERT_TRUE(click("Create New Object"));
  const int before = game_objects();
  ASSERT_TRUE(click("create"));
  // The empty buffer receives the generated name, which is why pressing "create" again asks for
  // that very name.
  EXPECT_EQ(view()->new_object_name, "nameless Object_0");
  auto first = engine_->get_game_object("nameless Object_0").lock();
  ASSERT_TRUE(first);
  EXPECT_EQ(game_objects(), before + 1);
  // Without the garden's UI scene it is neither activated nor placed.
  EXPECT_FALSE(first->active);
  EXPECT_EQ(parent_of("nameless Object_0"), "");

  // A second press asks for the same name: the live object stays, the buffer too.
  ASSERT_TRUE(click("create"));
  // The same pointer shows that the refusal kept the first object and did not put a new one in its
  // place.
  EXPECT_EQ(engine_->get_game_object("nameless Object_0").lock(), first);
  EXPECT_EQ(game_objects(), before + 1);
  EXPECT_EQ(view()->refusal, "name in use");
  EXPECT_EQ(view()->new_object_name, "nameless Object_0");

  view()->new_object_name.clear();
  // With the buffer empty a new name is generated, and since "nameless Object_0" is taken the
  // number goes on to 1.
  ASSERT_TRUE(click("create"));
  EXPECT_TRUE(exists("nameless Object_1"));
  // A successful creation also clears the message left by the refusal.
  EXPECT_TRUE(view()->refusal.empty());
}

TEST_F(EntityViewTest, CreateInTheGardenUiSceneActivatesAndPlacesTheObject) {
  auto scene = Engine::create<Scene>("level_garden_ui").lock();
  ASSERT_TRUE(scene);
  // The scene is made and activated before the click, since the view treats a new object
  // differently when the garden's UI scene is there.
  scene->set_active(true);
  view()->new_object_name = "sign";
  ASSERT_TRUE(click("Create New Object"));
  ASSERT_TRUE(click("create"));
  auto sign = engine_->get_game_object("sign").lock();
  ASSERT_TRUE(sign);
  EXPECT_TRUE(sign->active);
  EXPECT_EQ(parent_of("sign"), "level_garden_ui");
}

TEST_F(EntityViewTest, AddComponentGivesARegisteredCopyOfTheArchetype) {
  ASSERT_TRUE(open_menu("c", "Add Component"));
  ASSERT_TRUE(click("c/add/marker"));
  auto c = engine_->get_entity("c").lock();
  auto archetype = engine_->registries.at("component")->get_archetype("marker").lock();
  auto added = c->get_component<TransformComponent>();
  ASSERT_TRUE(added);
  // Were the archetype shared, editing this one object would change the pattern from which later
  // components are copied.
  ASSERT_NE(added, archetype) << "the archetype itself went into the object";
  EXPECT_EQ(added->get_archetype(), "marker");
  // The copy must be findable in the registry under its own name, not merely held by the object.
  EXPECT_EQ(engine_->registries.at("component")->get(added->name).lock(), added);
  EXPECT_EQ(added->position, Vector2D(0.25f, 0.5f));

  // The value changes in memory after the component was added, so the save has to write what the
  // component holds at that moment, not what it held when the button was pressed.
  added->position = Vector2D(-1.0f, -1.0f);
  EXPECT_EQ(std::dynamic_pointer_cast<TransformComponent>(archetype)->position, Vector2D(0.25f, 0.5f));

  // Saved and loaded again, the archetype is as it was and the object keeps its edit.
  const editor::SaveReport report = editor::save_json();
  ASSERT_TRUE(report.success()) << report.summary();
  load_engine();
  // Looked up anew because the earlier pointers refer to objects from before the reload.
  auto reloaded = std::dynamic_pointer_cast<TransformComponent>(
      engine_->registries.at("component")->get_archetype("marker").lock());
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->position, Vector2D(0.25f, 0.5f));
  auto kept = engine_->get_entity("c").lock()->get_component<TransformComponent>();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->position, Vector2D(-1.0f, -1.0f));
}

TEST_F(EntityViewTest, CreateCopyKeepsTheParentAndClaimsNoChildren) {
  ASSERT_TRUE(open_menu("a", "Create Copy"));
  ASSERT_TRUE(click("a/copy"));
  std::shared_ptr<GameObject> copy;
  engine_->for_each_game_object([&](std::shared_ptr<GameObject> object) {
    if (object->name.rfind("CVID_", 0) == 0) copy = object;
  });
  ASSERT_TRUE(copy);
  EXPECT_EQ(parent_of(copy->name), "s");
  // Children are linked by name, so a copied list would make two objects claim "b", and removing
  // the copy could then detach the original's child.
  EXPECT_TRUE(copy->children.empty());
  EXPECT_EQ(copy->active, engine_->get_entity("a").lock()->active);
  EXPECT_EQ(parent_of("b"), "a");

  // Removing the copy leaves the original's child alone.
  engine_->remove_entity(copy->name);
  EXPECT_TRUE(exists("b"));
  EXPECT_EQ(parent_of("b"), "a");
}

TEST_F(EntityViewTest, ChangeLayerMovesTheObjectToTheChosenScene) {
  ASSERT_TRUE(open_menu("c", "Change Layer/Scene"));
  ASSERT_TRUE(click("c/scene/t"));
  EXPECT_EQ(parent_of("c"), "t");
}

// Names are data: "##" in one is shown, and no name reaches another widget's identity.
TEST_F(EntityViewTest, NamesAreShownWholeAndNeverShareAWindowWithAView) {
  // ImGui hides whatever follows "##" in a label, so the first two names would both read "shown".
  // The third equals the title of a view.
  for (const char* name : {"shown##hidden", "shown##other", "Scene Constructor"}) Engine::create<GameObject>(name);
  frames(2);
  for (const char* name : {"shown##hidden", "shown##other"}) {
    SCOPED_TRACE(name);
    auto rect = driver_->rect(std::string("object/") + name);
    ASSERT_TRUE(rect);
    // The false argument makes ImGui measure the text after "##" too. With text 90 wide and
    // padding of 4, the row must be 98 wide.
    const float text = ImGui::CalcTextSize(name, nullptr, false).x;
    EXPECT_FLOAT_EQ(rect->max_x - rect->min_x, text + ImGui::GetStyle().FramePadding.x * 2.0f) << "the whole name";
  }
  ASSERT_TRUE(click("object/shown##hidden"));
  EXPECT_TRUE(view()->windows["shown##hidden"]);
  // Asking the map for a name it lacks adds a false entry, so this reads the same whether or not
  // the other window was ever opened.
  EXPECT_FALSE(view()->windows["shown##other"]);

  open("Scene Constructor");
  view()->windows["Scene Constructor"] = true;
  frames(3);
  ImGuiWindow* scene_view = ImGui::FindWindowByName("Scene Constructor");
  ImGuiWindow* object_window =
      ImGui::FindWindowByName(editor::window_title_id("GameObject", "Scene Constructor").c_str());
  ASSERT_TRUE(scene_view && object_window);
  EXPECT_NE(scene_view, object_window);
  EXPECT_TRUE(drawn("Parallax:")) << "the view draws its own content";
  EXPECT_TRUE(drawn("Scene Constructor/Add Component")) << "the object's window draws its menus";
}

TEST_F(EntityViewTest, CloneGameObjectAnswersEmptyForNothing) {
  // Passing no object must give an empty result, so callers need to test what they get back.
  EXPECT_FALSE(editor::clone_game_object(nullptr));
}

}  // namespace
}  // namespace Corvale::testing
