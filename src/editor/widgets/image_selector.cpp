/*
 * Collects the scene and shader names that combo boxes offer, and draws texture pickers. The name
 * lists are rebuilt from the live engine and renderer on each call, so they follow whatever is
 * loaded now. A picker pairs a typed field with a file selector, both writing to the same string.
 */
#include "editor/widgets/image_selector.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/widgets/file_selector.hpp"

#include <imgui.h>

namespace Corvale::editor {

std::vector<std::string> get_scene_names() {
  std::vector<std::string> names;
  if (auto engine = Engine::existing().lock()) {
    engine->for_each_scene([&names](const std::shared_ptr<Scene>& scene) {
      if (scene) names.push_back(scene->name);
    });
  }
  return names;
}

std::vector<std::string> get_shader_names() {
  std::vector<std::string> names;
  if (auto graphics = Graphics::existing().lock()) {
    graphics->for_each_shader([&names](const std::string& key, const std::shared_ptr<Shader>&) { names.push_back(key); });
  }
  return names;
}

bool show_image_selector(std::string& path, const std::string& label) {
  ImGui::PushItemWidth(-70.0f);
  tweak(path, label);
  ImGui::PopItemWidth();
  ImGui::SameLine();
  bool picked = false;
  // The string's address serves as the selector's label, which keeps two pickers apart even when
  // their visible labels match. The callback captures locals by reference, so it must not be kept
  // beyond this call.
  show_file_selector(widget_detail::address_text(&path), path, PathRoot::exe, "art",
                     [&path, &picked](const std::string& chosen) {
                       if (chosen == "?") return true;
                       path = chosen;
                       picked = true;
                       return true;
                     });
  return picked;
}

// Any other component draws nothing and still gives true.
bool pick_component_textures(const std::shared_ptr<Component>& component) {
  if (auto sprite = std::dynamic_pointer_cast<SpriteComponent>(component)) {
    show_image_selector(sprite->image_file, "Image:");
    ImGui::Separator();
    show_image_selector(sprite->hover, "UI Hover:");
  } else if (auto sheet = std::dynamic_pointer_cast<SpriteSheetComponent>(component)) {
    show_image_selector(sheet->image_file, "Image:");
  }
  return true;
}

}  // namespace Corvale::editor
