// Every way the editor changes the data reaches the next save: a save writes only what
// the editor saw the designer change, so a path that changes objects unseen would lose
// the designer's work. Each case starts from the fixture world as the save writes it,
// changes it through the editor's own widgets, saves, loads again and looks.
#include "views_test_support.hpp"

#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/data_writer.hpp"
#include "editor/saved_state.hpp"
#include "editor/views/entity_editor.hpp"
#include "editor/views/entity_view.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace Corvale::testing {
namespace {

// Runs a table of editor edits through one loop, giving each case a world rebuilt by fresh(). The
// loop saves any prepared state, takes a snapshot of the data folder, performs the edit, saves
// again and requires the files to differ. It then reloads the engine and lets the case look for
// the result, so what passes from edit to check is what the files hold. The using declarations
// make those helpers public, because the case lambdas reach them through an EditPaths reference.
class EditPaths : public ViewsTest {
 public:
  using ViewsTest::drag_onto;
  using ViewsTest::exists;
  using ViewsTest::open;
  using ViewsTest::parent_of;

  // The fixture world anew, saved once, loaded again, with the views a case uses.
  void fresh() {
    use_data(views_fixture("world"));
    load_engine();
    ASSERT_TRUE(editor::save_json().success());
    // Loading from the files the save has just written keeps mere formatting changes by the writer
    // out of the later snapshot comparison.
    load_engine();
    std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock())->enabled = true;
    editor()->add_view(std::make_shared<EntityEditorProbe>());
    // The selection lives outside the engine and survives a reload, so a name chosen by the
    // previous case would otherwise carry over.
    editor::selected_entity_name.clear();
    probe()->roots = {"s", "t"};
    open(EntityEditorProbe::title);
  }
  std::string parent_after_reload(const std::string& name) {
    load_engine();
    return parent_of(name);
  }
  // Opens the view before handing it back. A case then sets windows[name] to show that object's
  // window, whose widgets carry labels starting with the object's name.
  std::shared_ptr<editor::EntityView> object_viewer() {
    open("GameObject Viewer");
    return std::dynamic_pointer_cast<editor::EntityView>(editor()->find_view("GameObject Viewer"));
  }
};

// The loop calls prepare, edit and after_reload in that order. Objects must be looked up by name
// again in after_reload, because the engine has been reloaded since the edit.
struct PathCase {
  std::string name;
  std::function<void(EditPaths&)> prepare;  // saved before the edit, when given
  std::function<void(EditPaths&)> edit;
  std::function<void(EditPaths&)> after_reload;
};

TEST_F(EditPaths, EveryEditOfTheEditorIsSaved) {
  const std::vector<PathCase> cases{
      {"a member in the raw editor",
       nullptr,
       [](EditPaths& t) {
         editor::selected_entity_name = "a";
         ASSERT_TRUE(t.click("Raw Editor"));
         auto a = t.engine_->get_entity("a").lock();
         // The raw editor labels the widget with the address of the field it edits, so the object
         // has to come from the current engine before the label is built.
         ASSERT_TRUE(t.click("##" + editor::widget_detail::address_text(&a->active)));
         ASSERT_FALSE(a->active);
       },
       [](EditPaths& t) { EXPECT_FALSE(t.engine_->get_entity("a").lock()->active); }},
      {"a component removed with its X",
       [](EditPaths& t) {
         auto c = t.engine_->get_entity("c").lock();
         c->add_component(Engine::create<TransformComponent>().lock());
         // The component is added behind the editor's back, so the change has to be noted by hand
         // for the save to write it. Without it in the files, removing it again would leave the
         // snapshot unchanged.
         editor::SavedState::get().note_edit(c, "components");
       },
       [](EditPaths& t) {
         editor::selected_entity_name = "c";
         ASSERT_TRUE(t.click("component/transform/X"));
       },
       [](EditPaths& t) { EXPECT_FALSE(t.engine_->get_entity("c").lock()->has_component<TransformComponent>()); }},
      {"a row dragged onto another",
       nullptr,
       [](EditPaths& t) { ASSERT_TRUE(t.drag_onto("entity/c", "entity/lamp")); },
       [](EditPaths& t) { EXPECT_EQ(t.parent_of("c"), "lamp"); }},
      {"an entity deleted", nullptr, [](EditPaths& t) {
         editor::selected_entity_name = "c";
         ASSERT_TRUE(t.click("Delete Entity##c"));
         // The first click only asks for confirmation; the "/OK" button carries out the deletion.
         ASSERT_TRUE(t.click("Delete Entity##c/OK"));
       },
       [](EditPaths& t) { EXPECT_FALSE(t.exists("c")); }},
      {"a game object made under a root with its +",
       nullptr,
       [](EditPaths& t) {
         ASSERT_TRUE(t.click("+##t"));
         ASSERT_TRUE(t.click("Create##t"));
       },
       [](EditPaths& t) {
         int made = 0;
         t.engine_->for_each_game_object([&](std::shared_ptr<GameObject> object) {
           // rfind with position 0 is a prefix test. It picks out generated names, and the parent
           // check leaves out such objects elsewhere in the tree.
           if (object->name.rfind("CVID_", 0) == 0 && t.parent_of(object->name) == "t") ++made;
         });
         EXPECT_EQ(made, 1);
       }},
      {"a component added from the object viewer",
       nullptr,
       [](EditPaths& t) {
         t.object_viewer()->windows["c"] = true;
         ASSERT_TRUE(t.click("c/Add Component"));
         ASSERT_TRUE(t.click("c/add/marker"));
       },
       [](EditPaths& t) {
         auto transform = t.engine_->get_entity("c").lock()->get_component<TransformComponent>();
         ASSERT_TRUE(transform);
         // These are the position values of the "marker" archetype, so the check covers the
         // component's content and not just its presence.
         EXPECT_EQ(transform->position, Vector2D(0.25f, 0.5f));
       }},
      {"an object moved to another scene from the object viewer",
       nullptr,
       [](EditPaths& t) {
         t.object_viewer()->windows["c"] = true;
         ASSERT_TRUE(t.click("c/Change Layer/Scene"));
         ASSERT_TRUE(t.click("c/scene/t"));
       },
       [](EditPaths& t) { EXPECT_EQ(t.parent_of("c"), "t"); }},
      {"a copy made in the object viewer",
       nullptr,
       [](EditPaths& t) {
         t.object_viewer()->windows["lamp"] = true;
         ASSERT_TRUE(t.click("lamp/Create Copy"));
         ASSERT_TRUE(t.click("lamp/copy"));
       },
       [](EditPaths& t) {
         int copies = 0;
         t.engine_->for_each_game_object([&](std::shared_ptr<GameObject> object) {
           // The original "lamp" also sits under "t" but has no generated name, so it is not
           // counted.
           if (object->name.rfind("CVID_", 0) == 0 && t.parent_of(object->name) == "t") ++copies;
         });
         EXPECT_EQ(copies, 1);
       }},
      {"scenes reordered and one made active in the scene constructor",
       nullptr,
       [](EditPaths& t) {
         t.open("Scene Constructor");
         ASSERT_TRUE(t.click("scene/t/up"));
         // Reading the flag before the click lets the check hold whichever value the fixture
         // starts with.
         const bool t_active = t.engine_->get_scene("t").lock()->active;
         ASSERT_TRUE(t.click("scene/t/initial"));
         ASSERT_NE(t.engine_->get_scene("t").lock()->active, t_active);
       },
       [](EditPaths& t) {
         EXPECT_LT(t.engine_->get_scene("t").lock()->layer, t.engine_->get_scene("s").lock()->layer);
       }},
  };

  for (const PathCase& test : cases) {
    // A failed ASSERT inside a case's lambda or fresh() ends that function, not this loop, so the
    // trace is what ties later failures to their case.
    SCOPED_TRACE(test.name);
    fresh();
    if (test.prepare) {
      test.prepare(*this);
      ASSERT_TRUE(editor::save_json().success());
    }
    // Taken after the prepared state is saved, so the difference found below belongs to the edit
    // alone.
    const auto before = snapshot(data_);
    test.edit(*this);
    // Edits that take effect later than the click get two more frames to land before the save.
    frames(2);
    const editor::SaveReport report = editor::save_json();
    ASSERT_TRUE(report.success()) << report.summary();
    // A save that overlooked the edit could still report success; comparing the files catches
    // that.
    EXPECT_FALSE(snapshot(data_) == before) << "the edit was not saved";
    load_engine();
    test.after_reload(*this);
  }
}

}  // namespace
}  // namespace Corvale::testing
