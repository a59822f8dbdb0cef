#pragma once

#include <memory>

struct ImVec2;

namespace Corvale {
class Entity;
struct Texture;
}  // namespace Corvale

namespace Corvale::editor {

// The texture at a quarter of its size, half transparent, with a border of the same
// tint; uv0 and uv1 as Dear ImGui's image takes them.
void show_texture_image(const Texture& texture, const ImVec2& uv0, const ImVec2& uv1);

// The tooltip of a hovered entity: the picture of its sprite, else of its sprite sheet,
// else a note that it has neither. Nothing without a renderer.
void show_entity_picture_tooltip(const Entity& entity);

}  // namespace Corvale::editor
