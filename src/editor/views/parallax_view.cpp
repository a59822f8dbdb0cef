#include "editor/views/parallax_view.hpp"

#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "editor/confirm_button.hpp"
#include "editor/text_labels.hpp"

#include <imgui.h>

namespace Corvale::editor {

void ParallaxView::on_open() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  engine->for_each_scene([this](std::shared_ptr<Scene> scene) { saved_offsets[scene->name] = scene->camera_offset; });
}

void ParallaxView::on_update(float) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  engine->for_each_scene([](std::shared_ptr<Scene> scene) {
    // A scene's name is data: shown as text, never a label or a format string.
    const bool expanded = text_tree_node(scene->name, "scene/" + scene->name);
    note_item("scene/" + scene->name);
    if (!expanded) return;
    ImGui::SliderFloat("camera x", &scene->camera_offset.x, -1.0f, 1.0f, "%.3f");
    note_item("scene/" + scene->name + "/camera x");
    ImGui::SameLine();
    ImGui::VSliderFloat("camera y", ImVec2(18.0f, 100.0f), &scene->camera_offset.y, -1.0f, 1.0f, "");
    note_item("scene/" + scene->name + "/camera y");
    ImGui::TreePop();
  });
}

void ParallaxView::on_close() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  engine->for_each_scene([this](std::shared_ptr<Scene> scene) {
    // operator[] gives a scene made since the opening (0, 0), as its entry and offset.
    scene->camera_offset = saved_offsets[scene->name];
  });
}

}  // namespace Corvale::editor
