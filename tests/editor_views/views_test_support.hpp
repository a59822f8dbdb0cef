#pragma once

#include "../editor/editor_test_support.hpp"

#include "core/ecs/entity.hpp"
#include "editor/view.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvale::testing {

// A view that draws the entity editor over the entities a test names, in a window big
// enough for every row.
struct EntityEditorProbe : editor::View<EntityEditorProbe> {
  static constexpr const char* title = "Entity Editor Probe";
  static constexpr const char* view_category = "Misc";
  static constexpr editor::ViewSize size{1200.0f, 680.0f};
  void on_update(float) override;
  std::vector<std::string> roots;
};

// The fixture world: scenes "s" (with a, a/b and c), "t" (with lamp) and
// "level_garden", the orphans "orphan_one" and "orphan_two", the event, particle and
// debug systems, the component archetype "marker" (a transform).
class ViewsTest : public EditorTest {
 protected:
  ViewsTest();
  ~ViewsTest() override;

  static fs::path views_fixture(const std::string& relative);
  // Opens the view filed under that title (the probe is added first).
  void open(const std::string& title);
  std::shared_ptr<EntityEditorProbe> probe();
  // Presses on the widget, drags past the threshold, moves to the point that `target`
  // gives from the latest frame, and releases there. False when a widget is missing.
  bool drag(const std::string& from, const std::function<std::optional<ItemRect>()>& target);
  bool drag_onto(const std::string& from, const std::string& onto);
  std::string parent_of(const std::string& name);
  bool exists(const std::string& name);
};

}  // namespace Corvale::testing
