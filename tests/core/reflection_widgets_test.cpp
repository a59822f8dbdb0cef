/*
 * Checks what the editor's tweak calls draw and answer, from whole builders down to single values.
 * Each test runs inside an open headless frame, and counting hooks stand in for the editor's own
 * widgets.
 */
#include "reflection_fixture.hpp"

#include "core/reflection/builder.hpp"
#include "core/reflection/editor_widgets.hpp"

#include "support/headless_imgui_frame.hpp"

#include <imgui.h>
#include <memory>

#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

// A headless Dear ImGui frame around each test.
class Widgets : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    frame_ = std::make_unique<HeadlessImGuiFrame>();
  }
  void TearDown() override {
    // The frame closes while the engine still exists, the reverse of SetUp.
    frame_.reset();
    // The hooks outlive a test, and their lambdas capture its locals by reference. Left in place,
    // they would refer to variables that are gone.
    editor::widget_hooks() = {};
    EngineTest::TearDown();
  }
  std::unique_ptr<HeadlessImGuiFrame> frame_;
};

TEST_F(Widgets, BuilderTweakDrawsMembersAndTheTypesExtras) {
  int entity_editors = 0, texture_selectors = 0;
  editor::widget_hooks().entity_editor = [&](const std::vector<std::shared_ptr<Entity>>& shown) {
    ++entity_editors;
    // True only for a single entity, so the scene's check below also proves that the list holds
    // just that one.
    return shown.size() == 1;
  };
  editor::widget_hooks().texture_selector = [&](const std::shared_ptr<Component>&) {
    ++texture_selectors;
    return true;
  };
  auto scene = make(R"({"class": "entity", "type": "scene", "name": "s"})");
  auto sprite = make(R"({"class": "component", "type": "probe_sprite", "name": "p"})");
  auto transform = make(R"({"class": "component", "type": "probe_transform", "name": "t"})");
  EXPECT_TRUE(entities()->get_builder("scene")->tweak(scene, "s"));
  EXPECT_TRUE(components()->get_builder("probe_sprite")->tweak(sprite, "p"));
  EXPECT_TRUE(components()->get_builder("probe_transform")->tweak(transform, "t"));
  EXPECT_FALSE(components()->get_builder("probe_sprite")->tweak(nullptr, "p"));
  // One call each: the transform asked for no texture selector, and the null sprite reached no
  // hook.
  EXPECT_EQ(entity_editors, 1);
  EXPECT_EQ(texture_selectors, 1);
  // A flag, an enumeration and a set answer true once drawn; a duration has no widget,
  // a binding of another class draws nothing, and a closed map reports nothing.
  EXPECT_TRUE(ProbeSprite::schema.bindings.at("is_visible")->tweak(sprite, "v"));
  EXPECT_FALSE(ProbeSprite::schema.bindings.at("duration")->tweak(sprite, "d"));
  EXPECT_FALSE(ProbeSprite::schema.bindings.at("is_visible")->tweak(transform, "v"));
  Axis axis = Axis::cursor;
  EXPECT_TRUE(editor::tweak(axis, "axis"));
  // The value is unchanged although the call answered true, so true cannot be read as an edit.
  EXPECT_EQ(axis, Axis::cursor);
  std::set<std::string> names{"a"};
  EXPECT_TRUE(editor::tweak_set(names, "names"));
  EXPECT_EQ(names, std::set<std::string>{"a"});
  std::map<Axis, int32_t> by_axis{{Axis::cursor, 1}};
  EXPECT_FALSE(editor::tweak_enum_map(by_axis, "by_axis"));
}

}  // namespace
}  // namespace Corvale::testing
