// Every view of the editor drawn together for some frames, each with its sections
// unfolded, the renderer there or not: Dear ImGui's checks hold (every Begin ended,
// every id popped) and nothing is changed by merely looking.
#include "views_test_support.hpp"

#include "core/graphics/graphics.hpp"
#include "editor/views/entity_editor.hpp"
#include "editor/views/entity_view.hpp"
#include "editor/views/particle_view.hpp"
#include "editor/views/scene_view.hpp"

#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

class ViewsOpenTest : public ViewsTest {};

TEST_F(ViewsOpenTest, EveryViewDrawsWithAndWithoutARendererAndChangesNothingByItself) {
  for (const bool renderer : {false, true}) {
    SCOPED_TRACE(renderer ? "with a renderer" : "without a renderer");
    if (renderer) Graphics::get();
    for (const char* title : {"GameObject Viewer", "Cheats & Utility", "Scene Constructor", "Particle Designer"}) {
      open(title);
    }
    auto viewer = std::dynamic_pointer_cast<editor::EntityView>(editor()->find_view("GameObject Viewer"));
    for (const char* object : {"a", "b", "c", "lamp", "orphan_one"}) viewer->windows[object] = true;
    auto scenes = std::dynamic_pointer_cast<editor::SceneView>(editor()->find_view("Scene Constructor"));
    for (auto& row : scenes->rows) row.visible = true;
    scenes->show_parallax = true;
    auto particles = std::dynamic_pointer_cast<editor::ParticleView>(editor()->find_view("Particle Designer"));
    particles->show_point_clouds = particles->show_raw_view = true;
    editor::selected_entity_name = "a";

    // Looking changes no object; only the cheats view's transient shake is added.
    const std::string before = full_serialisation();
    frames(6);
    EXPECT_EQ(full_serialisation(), before);
  }
}

}  // namespace
}  // namespace Corvale::testing
