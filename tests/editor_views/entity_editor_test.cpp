// The entity editor: its rows, re-parenting by drag and drop, "+" under each root,
// deletion (deferred to the save), component removal and trees from broken data.
#include "views_test_support.hpp"

#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "editor/data_writer.hpp"
#include "editor/saved_state.hpp"
#include "editor/views/entity_editor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace Corvale::testing {
namespace {

// Drives the entity editor through drawn frames and checks both the labels it draws and the parent
// links left in the engine. The constructor gives the probe its roots and opens its window; click,
// drag and wait_for then find widgets by label. Deletion goes through the shared selection, so
// delete_entity sets that first. A test that calls load_engine() and wants to click again must
// enable the debug system, add the probe and call show() once more.
class EntityEditorTest : public ViewsTest {
 protected:
  EntityEditorTest() { show({"s", "t"}); }
  void show(const std::vector<std::string>& roots) {
    probe()->roots = roots;
    open(EntityEditorProbe::title);
  }
  // Counts repeats, which tells a row drawn twice from one drawn once; a lookup by label could
  // not.
  int count(const std::string& label) const {
    const auto& labels = driver_->labels();
    return static_cast<int>(std::count(labels.begin(), labels.end(), label));
  }
  // Selects the entity and confirms its deletion.
  bool delete_entity(const std::string& name) {
    editor::selected_entity_name = name;
    // The && stops at the first button that is not found, so a missing delete button gives false
    // without trying to confirm.
    return click("Delete Entity##" + name) && click("Delete Entity##" + name + "/OK");
  }
};

TEST_F(EntityEditorTest, DrawsEachRootWithItsDescendantsIndentedAndOnePlusPerRoot) {
  ASSERT_TRUE(wait_for("entity/b"));
  const auto& labels = driver_->labels();
  std::vector<std::string> rows;
  for (const auto& label : labels) {
    // Other widgets are dropped but the drawing order is kept. The list below therefore proves a
    // depth-first walk: "b" comes right after its parent "a", before the sibling "c", and each "+"
    // follows the last descendant of its root.
    if (label.rfind("entity/", 0) == 0 || label.rfind("+##", 0) == 0) rows.push_back(label);
  }
  EXPECT_THAT(rows, ::testing::ElementsAre("entity/s", "entity/a", "entity/b", "entity/c", "+##s", "entity/t",
                                           "entity/lamp", "+##t"));
  EXPECT_LT(driver_->rect("entity/s")->min_x, driver_->rect("entity/a")->min_x);
  EXPECT_LT(driver_->rect("entity/a")->min_x, driver_->rect("entity/b")->min_x);
  // "a" and "c" are siblings, so equal depth must give equal indentation.
  EXPECT_EQ(driver_->rect("entity/a")->min_x, driver_->rect("entity/c")->min_x);
}

TEST_F(EntityEditorTest, DragAndDropReparentsOrRefusesAsTheDropDemands) {
  struct Case {
    const char* what;
    std::string dragged;
    std::string onto;  // a row's label, or empty for below every row
    std::string parent_after;
  };
  // An empty parent_after means no parent. Dropping "a" outside the rows detaches it, while the
  // scene "t" refuses the drop and stays without a parent as before.
  const std::vector<Case> cases{
      {"onto its own row", "a", "entity/a", "s"},
      {"onto another row", "a", "entity/c", "c"},
      {"onto a row of another scene", "c", "entity/lamp", "lamp"},
      {"outside every row", "a", "", ""},
      {"a scene onto a row", "t", "entity/c", ""},
  };
  for (const Case& drop : cases) {
    SCOPED_TRACE(drop.what);
    // Nothing is saved here, so reloading restores the fixture's tree and no case builds on the
    // drop before it.
    load_engine();
    std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock())->enabled = true;
    editor()->add_view(std::make_shared<EntityEditorProbe>());
    show({"s", "t"});
    // The target is a function, not a fixed rectangle, because rows can move once the dragged
    // subtree is hidden.
    ASSERT_TRUE(drag("entity/" + drop.dragged, [&]() -> std::optional<ItemRect> {
      if (!drop.onto.empty()) return driver_->rect(drop.onto);
      auto last = driver_->rect("+##t");
      if (!last) return std::nullopt;
      // A band 60 to 80 units below the last "+": if that ends at y 200, the drop lands between
      // 260 and 280, clear of the rows. Until the "+" has been drawn there is no target.
      return ItemRect{last->min_x, last->max_y + 60.0f, last->max_x, last->max_y + 80.0f};
    }));
    EXPECT_EQ(parent_of(drop.dragged), drop.parent_after);
    EXPECT_EQ(parent_of("b"), "a") << "the rest of the tree stays";
  }
}

TEST_F(EntityEditorTest, TheDraggedSubtreeIsHiddenSoNoDropMakesACycle) {
  bool child_hidden = false;
  ASSERT_TRUE(drag("entity/a", [&]() -> std::optional<ItemRect> {
    // This has to be read inside the target callback, which runs while the drag is under way; that
    // is when the child's row is hidden.
    child_hidden = !drawn("entity/b");
    // Releasing on its own row changes no parent, so the two checks after the drag see the
    // original tree.
    return driver_->rect("entity/a");
  }));
  EXPECT_TRUE(child_hidden);
  EXPECT_EQ(parent_of("a"), "s");
  EXPECT_EQ(parent_of("b"), "a");
  // And the engine's refusal holds where a drop could name a descendant.
  EXPECT_FALSE(engine_->get_entity("a").lock()->assign_parent(engine_->get_entity("b").lock()));
}

TEST_F(EntityEditorTest, ADropAfterTheDraggedEntityWasDeletedChangesNothing) {
  ASSERT_TRUE(drag("entity/c", [&]() -> std::optional<ItemRect> {
    // The entity disappears between the start of the drag and its release, so the drop has to cope
    // with a dragged entity that can no longer be found.
    engine_->remove_entity("c");
    return driver_->rect("entity/a");
  }));
  EXPECT_FALSE(exists("c"));
  EXPECT_EQ(parent_of("a"), "s");

  // Released outside every row, the payload names nothing that exists.
  ASSERT_TRUE(drag("entity/lamp", [&]() -> std::optional<ItemRect> {
    engine_->remove_entity("lamp");
    auto last = driver_->rect("+##t");
    if (!last) return std::nullopt;
    // A release here would normally detach the dragged entity, so this takes a different path from
    // the drop onto a row above.
    return ItemRect{last->min_x, last->max_y + 60.0f, last->max_x, last->max_y + 80.0f};
  }));
  EXPECT_FALSE(exists("lamp"));
  EXPECT_EQ(parent_of("a"), "s");
}

TEST_F(EntityEditorTest, PlusUnderARootMakesAGameObjectThatIsItsChild) {
  EXPECT_FALSE(drawn("+##a")) << "only the roots get a \"+\"";
  ASSERT_TRUE(click("+##s"));
  ASSERT_TRUE(click("Create##s"));
  std::vector<std::string> made;
  engine_->for_each_game_object([&](std::shared_ptr<GameObject> object) {
    if (object->name.rfind("CVID_", 0) == 0) made.push_back(object->name);
  });
  // Exactly one generated name shows that the two clicks made a single object.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(parent_of(made.front()), "s");
}

TEST_F(EntityEditorTest, DeletingOrphansTheChildrenAndLeavesTheFileToTheSave) {
  const fs::path file = data_ / "engine/scenes/s/a.json";
  ASSERT_TRUE(delete_entity("a"));
  EXPECT_FALSE(exists("a"));
  ASSERT_TRUE(exists("b"));
  EXPECT_EQ(parent_of("b"), "");
  // The labels come from drawn frames, so a new one is needed before the absence of the row means
  // anything.
  frame();
  EXPECT_EQ(count("entity/b"), 0) << "an orphan is under no root of the list";
  EXPECT_TRUE(fs::exists(file)) << "reloading may still bring it back";

  // Reloading without saving brings the object back.
  load_engine();
  EXPECT_TRUE(exists("a"));
  // The link to the child returns as well, since the deletion had changed only the objects in
  // memory.
  EXPECT_EQ(parent_of("b"), "a");

  // Deleted and saved, its file goes.
  std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock())->enabled = true;
  editor()->add_view(std::make_shared<EntityEditorProbe>());
  show({"s"});
  ASSERT_TRUE(delete_entity("a"));
  const editor::SaveReport report = editor::save_json();
  ASSERT_TRUE(report.success()) << report.summary();
  EXPECT_FALSE(fs::exists(file));
  load_engine();
  EXPECT_FALSE(exists("a"));
  // The child's lost parent was saved too; otherwise "b" would come back naming an entity that is
  // gone.
  EXPECT_EQ(parent_of("b"), "");
}

TEST_F(EntityEditorTest, ANameThatLeavesTheSceneFolderTouchesNoFile) {
  // Joined to the scene's folder engine/scenes/s, the two ".." steps climb to engine, so the name
  // plus ".json" would lead to engine/core/ecs.json, a file that belongs to other data.
  const std::string name = "../../core/ecs";
  auto stray = Engine::create<GameObject>("stray").lock();
  engine_->registries.at("entity")->add_instance(name, stray);
  stray->assign_parent(engine_->get_entity("s").lock());
  // The object is made without the editor's widgets, so it is reported by hand and the save treats
  // it as the designer's.
  editor::SavedState::get().note_made(stray);
  const std::string before = read_file(data_ / "engine/core/ecs.json");
  ASSERT_TRUE(delete_entity(name));
  EXPECT_FALSE(exists(name));
  // Checked before the save, to show that the deletion by itself leaves the file's text alone.
  EXPECT_EQ(read_file(data_ / "engine/core/ecs.json"), before);
  // The save removes only files where the data held an object; this one never had one.
  const editor::SaveReport report = editor::save_json();
  ASSERT_TRUE(report.success()) << report.summary();
  EXPECT_TRUE(report.removed.empty());
  EXPECT_TRUE(fs::exists(data_ / "engine/core/ecs.json"));
}

TEST_F(EntityEditorTest, TheXOfAComponentRemovesItAfterTheRows) {
  auto a = engine_->get_entity("a").lock();
  a->add_component(Engine::create<TransformComponent>().lock());
  editor::selected_entity_name = "a";
  ASSERT_TRUE(click("component/transform/X"));
  // Components are keyed by their type's name, so a count of 0 means the object holds no transform
  // any more.
  EXPECT_EQ(a->components.count("transform"), 0u);
}

TEST_F(EntityEditorTest, ChildrenFromBrokenDataAreDrawnOnceAndWithoutRecursion) {
  auto one = engine_->get_entity("orphan_one").lock();
  auto two = engine_->get_entity("orphan_two").lock();
  // A cycle as files could state it: each names the other among its children.
  one->children.insert("orphan_two");
  two->children.insert("orphan_one");
  // And a chain far deeper than a recursive walk could take.
  std::shared_ptr<Entity> link = two;
  constexpr int depth = 5000;
  for (int i = 0; i < depth; ++i) {
    auto next = Engine::create<GameObject>("deep_" + std::to_string(i)).lock();
    // Each link names the next as its child: "orphan_two" holds "deep_0", that holds "deep_1", and
    // so on for 5000 levels.
    link->children.insert(next->name);
    link = next;
  }
  show({"orphan_one"});
  ASSERT_TRUE(wait_for("entity/orphan_two"));
  // The walk goes from one orphan to the other and meets the first again; a count of 1 shows it
  // stopped there.
  EXPECT_EQ(count("entity/orphan_one"), 1);
  EXPECT_EQ(count("entity/orphan_two"), 1);
  EXPECT_TRUE(drawn("entity/deep_0"));
}

}  // namespace
}  // namespace Corvale::testing
