/*
 * Draws a texture as a reduced ImGui image and shows it in an entity's tooltip, taking the image
 * name from the component and the texture from Graphics.
 */
#include "editor/views/picture_tooltip.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "core/ecs/entity.hpp"
#include "core/graphics/graphics.hpp"

#include <imgui.h>

#include <cstdint>

namespace Corvale::editor {

void show_texture_image(const Texture& texture, const ImVec2& uv0, const ImVec2& uv1) {
  const ImVec4 tint(1.0f, 1.0f, 1.0f, 0.5f);
  // ImGui takes an opaque handle, so the id is widened to pointer size before the cast. A 128 by
  // 64 texture shows as 32 by 16.
  ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture.id)),
               ImVec2(static_cast<float>(texture.width) / 4.0f, static_cast<float>(texture.height) / 4.0f), uv0, uv1,
               tint, tint);
}

void show_entity_picture_tooltip(const Entity& entity) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  ImGui::BeginTooltip();
  std::string image_file;
  bool has_picture = false;
  if (auto sprite = entity.get_component<SpriteComponent>()) {
    image_file = sprite->image_file;
    has_picture = true;
  } else if (auto sheet = entity.get_component<SpriteSheetComponent>()) {
    image_file = sheet->image_file;
    has_picture = true;
  }
  if (!has_picture) {
    ImGui::TextUnformatted("No Sprite or SpriteSheet");
  } else if (auto texture = graphics->get_texture(image_file)) {
    // v runs from 1 at the top to 0 at the bottom, which turns the picture over vertically.
    show_texture_image(*texture, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
  }
  ImGui::EndTooltip();
}

}  // namespace Corvale::editor
