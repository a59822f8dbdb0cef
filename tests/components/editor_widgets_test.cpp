#include "component_fixture.hpp"

#include "core/reflection/editor_widgets.hpp"

#include "support/headless_imgui_frame.hpp"

#include <imgui.h>
#include <memory>

#include <map>
#include <vector>

namespace Corvale::testing {
namespace {

// A headless Dear ImGui frame around each test.
class ComponentWidgets : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    frame_ = std::make_unique<HeadlessImGuiFrame>();
  }
  void TearDown() override {
    frame_.reset();
    editor::widget_hooks() = {};
    ComponentTest::TearDown();
  }
  std::unique_ptr<HeadlessImGuiFrame> frame_;
};

// Untouched widgets change nothing; the types with pictures get the texture selector.
TEST_F(ComponentWidgets, EveryComponentDrawsWithoutChangingAnything) {
  std::vector<std::string> selectors;
  editor::widget_hooks().texture_selector = [&](const std::shared_ptr<Component>& component) {
    selectors.push_back(component->type_name());
    return false;
  };
  // Filled lists, so their widgets have entries to draw.
  const std::map<std::string, std::string> data = {
      {"emitter", R"({"waves": [{"size": 2}, {"size": 3}]})"},
      {"spritesheet", R"({"frame_columns": 1, "events": {"a": [1, 2]}})"},
  };
  for (const auto& [key, held] : get_registry<Component>()->builders) {
    auto component = read(key, data.count(key) ? data.at(key) : "{}");
    const std::string before = data_of(component);
    EXPECT_TRUE(held->tweak(component, key)) << key;
    for (const auto& [member, binding] : held->schema->bindings) binding->tweak(component, member + "##" + key);
    EXPECT_EQ(data_of(component), before) << key;
  }
  EXPECT_EQ(selectors, (std::vector<std::string>{"sprite", "spritesheet"}));
}

}  // namespace
}  // namespace Corvale::testing
