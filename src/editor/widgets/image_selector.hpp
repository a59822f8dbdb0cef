#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Corvale {
class Component;
}

namespace Corvale::editor {

// Every scene's name, in name order; empty without an engine.
std::vector<std::string> get_scene_names();
// Every shader's key, in key order; empty without a renderer.
std::vector<std::string> get_shader_names();

// A texture name's field with a file selector below "art" beside it; true in the frame
// in which a file was picked.
bool show_image_selector(std::string& path, const std::string& label);

// The image pickers of a sprite ("Image:", "UI Hover:") or a sprite sheet ("Image:").
bool pick_component_textures(const std::shared_ptr<Component>& component);

}  // namespace Corvale::editor
