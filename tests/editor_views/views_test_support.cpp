/*
 * Loads the fixture world into an editor and plays the user's part on it: views are opened by
 * title, and drags are made of mouse states with frames drawn between them, since Dear ImGui sees
 * input only once per frame. Widget positions are read again as the layout moves. The lookups for
 * parents and existence ask the engine, not the views, so a test can check both sides.
 */
#include "views_test_support.hpp"

#include "core/ecs/registry_base.hpp"
#include "core/graphics/graphics.hpp"
#include "editor/views/entity_editor.hpp"

#include <imgui.h>

namespace Corvale::testing {

// Names are looked up again each frame, so the probe follows removals and replacements. A name
// without an entity puts a null pointer in the list, and without an engine the list is empty.
void EntityEditorProbe::on_update(float) {
  std::vector<std::shared_ptr<Entity>> entities;
  if (auto engine = Engine::existing().lock()) {
    for (const auto& name : roots) entities.push_back(engine->get_entity(name).lock());
  }
  editor::draw_entity_editor(entities);
}

ViewsTest::ViewsTest() {
  use_data(views_fixture("world"));
  load_engine();
  // The cast is not checked: the fixture must hold a "debug" system of this type, and the engine
  // must be loaded first.
  std::dynamic_pointer_cast<DebugStandIn>(engine_->get_system("debug").lock())->enabled = true;
  // The noise picture is larger than 16-bit indices reach; every renderer back end
  // of the editor draws with vertex offsets.
  ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  editor()->add_view(std::make_shared<EntityEditorProbe>());
  // The selection is shared by the whole program and would carry over from the previous test.
  editor::selected_entity_name.clear();
}

// A renderer made by one test must not be there for the next.
ViewsTest::~ViewsTest() { Graphics::destroy_instance(); }

fs::path ViewsTest::views_fixture(const std::string& relative) {
  return fs::path(CORVALE_FIXTURES_DIR) / "editor_views" / relative;
}

void ViewsTest::open(const std::string& title) {
  auto view = editor()->find_view(title);
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_TRUE(view) << title;
  editor::EditorSystem::open_view(*view);
  frames(2);
}

std::shared_ptr<EntityEditorProbe> ViewsTest::probe() {
  return std::dynamic_pointer_cast<EntityEditorProbe>(editor()->find_view(EntityEditorProbe::title));
}

bool ViewsTest::drag(const std::string& from, const std::function<std::optional<ItemRect>()>& target) {
  if (!wait_for(from)) return false;
  frame();
  auto start = driver_->rect(from);
  if (!start) return false;
  driver_->move_mouse(start->centre_x(), start->centre_y());
  frame();
  driver_->mouse_down[0] = true;
  frame();
  // Past Dear ImGui's drag threshold, in small steps as a hand would.
  for (int step = 1; step <= 3; ++step) {
    driver_->move_mouse(start->centre_x() + 4.0f * static_cast<float>(step), start->centre_y());
    frame();
  }
  // Asked only once the drag is under way, so a target that appears during dragging can be found.
  // If there is none, the button is released so that later input starts clean.
  auto end = target();
  if (!end) {
    driver_->mouse_down[0] = false;
    frame();
    return false;
  }
  driver_->move_mouse(end->centre_x(), end->centre_y());
  frames(2);
  // The layout may have moved while dragging (the dragged subtree is hidden).
  if (auto moved = target()) driver_->move_mouse(moved->centre_x(), moved->centre_y());
  frames(2);
  driver_->mouse_down[0] = false;
  frame();
  frame();
  return true;
}

bool ViewsTest::drag_onto(const std::string& from, const std::string& onto) {
  return drag(from, [this, onto] { return driver_->rect(onto); });
}

std::string ViewsTest::parent_of(const std::string& name) {
  auto entity = engine_->get_entity(name).lock();
  if (!entity) return "<missing>";
  auto parent = entity->get_parent().lock();
  return parent ? parent->name : "";
}

bool ViewsTest::exists(const std::string& name) { return !engine_->get_entity(name).expired(); }

}  // namespace Corvale::testing
