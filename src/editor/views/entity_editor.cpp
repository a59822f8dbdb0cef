#include "editor/views/entity_editor.hpp"

#include "components/collider_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/builder.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "core/reflection/member_watch.hpp"
#include "editor/confirm_button.hpp"
#include "editor/saved_state.hpp"
#include "editor/views/picture_tooltip.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // IsDragDropPayloadBeingAccepted

#include <unordered_set>
#include <utility>

namespace Corvale::editor {

std::string selected_entity_name;
std::map<std::string, bool> entity_debug_draw;
std::map<std::string, bool> expanded_components;

namespace {

// What the delete does, as it does it: the object goes at once, its file only with the
// next save, which the save's dialog lists first.
const std::string delete_confirmation =
    "Deletes this entity now and makes its children roots.\n"
    "Its file is removed by the next \"Save Data\"; until then \"Reload Data\" brings it back.";

// The raw editor of a scene draws an entity editor of its own inside this one; each
// level is opened by hand, and a bound keeps a runaway nesting off the stack.
constexpr int max_nesting = 4;
int nesting = 0;
// The frame in which a drag ended outside every row was settled already: several
// editors may be drawn in one frame, and only one may make the entity a root.
int settled_frame = -1;

// What the rows of one drawing saw of a drag.
struct DragState {
  // The row being dragged in this frame (empty in the frame of the release).
  std::string source;
  // The name the drag's payload carries, while one is under way.
  std::string carried;
  // A row accepted the payload: its name, and the name the payload carried.
  bool accepted = false;
  std::string dropped;
  std::string target;
  // The release happened over the dragged entity's own row.
  bool over_own_row = false;
};

std::string payload_name(const ImGuiPayload& payload) {
  if (!payload.Data || payload.DataSize <= 0) return {};
  return std::string(static_cast<const char*>(payload.Data), static_cast<std::size_t>(payload.DataSize));
}

// The entity under that name in the given entity's own registry.
std::shared_ptr<Entity> resolve(const std::shared_ptr<RegistryBase>& registry, const std::string& name) {
  if (!registry || name.empty()) return nullptr;
  return std::dynamic_pointer_cast<Entity>(registry->get(name).lock());
}

void draw_row(const std::shared_ptr<Entity>& entity, DragState& drag) {
  const std::string& name = entity->name;
  ImGui::PushID(name.data(), name.data() + name.size());
  const ImVec2 position = ImGui::GetCursorScreenPos();
  // The name is data: drawn as text, never a label or a format.
  const bool clicked = ImGui::Selectable("##row", name == selected_entity_name);
  note_item("entity/" + name);
  ImGui::GetWindowDrawList()->AddText(position, ImGui::GetColorU32(ImGuiCol_Text), name.data(),
                                      name.data() + name.size());
  if (clicked) selected_entity_name = name;

  if (!name.empty() && ImGui::BeginDragDropSource()) {
    ImGui::SetDragDropPayload(entity_payload_type, name.data(), name.size());
    drag.source = name;
    ImGui::TextUnformatted(name.data(), name.data() + name.size());
    ImGui::EndDragDropSource();
  }
  if (ImGui::BeginDragDropTarget()) {
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(entity_payload_type)) {
      drag.accepted = true;
      drag.dropped = payload_name(*payload);
      drag.target = name;
    }
    ImGui::EndDragDropTarget();
  }
  if (const ImGuiPayload* payload = ImGui::GetDragDropPayload();
      payload && payload->IsDataType(entity_payload_type) && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
      payload_name(*payload) == name && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
    drag.over_own_row = true;
  }

  if (ImGui::IsItemHovered()) show_entity_picture_tooltip(*entity);
  ImGui::PopID();
}

// Rows of the root and its descendants, walked with an explicit stack: the children
// come from data, where a cycle or a very deep chain must not exhaust the call stack.
void draw_tree(const std::shared_ptr<Entity>& root, std::unordered_set<const Entity*>& drawn, DragState& drag) {
  struct Item {
    std::shared_ptr<Entity> entity;
    int depth;
  };
  std::vector<Item> stack{{root, 0}};
  int indent = 0;
  // Rows outside the list's visible part are only counted, and passed over in one
  // step: a list of thousands then costs what its visible rows cost to draw. The
  // dragged row is always drawn, or its drag would end when it scrolls away.
  const float row_height = ImGui::GetTextLineHeightWithSpacing();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  float skipped = 0.0f;
  const auto pass_over_skipped = [&skipped] {
    if (skipped <= 0.0f) return;
    ImGui::Dummy(ImVec2(0.0f, skipped - ImGui::GetStyle().ItemSpacing.y));
    skipped = 0.0f;
  };
  while (!stack.empty()) {
    Item item = std::move(stack.back());
    stack.pop_back();
    if (!item.entity || !drawn.insert(item.entity.get()).second) continue;
    const float top = ImGui::GetCursorScreenPos().y + skipped;
    const bool visible = ImGui::IsRectVisible(ImVec2(start.x, top), ImVec2(start.x + 1.0f, top + row_height));
    if (!visible && item.entity->name != drag.carried) {
      skipped += row_height;
    } else {
      pass_over_skipped();
      for (; indent < item.depth; ++indent) ImGui::Indent();
      for (; indent > item.depth; --indent) ImGui::Unindent();
      draw_row(item.entity, drag);
    }
    // The subtree of the entity being dragged is hidden while it is dragged, also in
    // the frame of the release: shown again there, it would move the rows under the
    // pointer away from the one that took the drop.
    if (drag.source == item.entity->name || drag.carried == item.entity->name) continue;
    std::vector<std::shared_ptr<Entity>> children;
    item.entity->for_each_child([&children](std::shared_ptr<Entity> child) { children.push_back(std::move(child)); });
    for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back({*child, item.depth + 1});
  }
  pass_over_skipped();
  for (; indent > 0; --indent) ImGui::Unindent();
}

void settle_drag(const DragState& drag) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  auto entities = engine->registries.count("entity") ? engine->registries.at("entity") : nullptr;
  if (drag.accepted) {
    if (drag.dropped == drag.target) return;
    auto dropped = resolve(entities, drag.dropped);
    if (!dropped) return;  // deleted or reloaded since the drag began
    auto target = resolve(entities, drag.target);
    if (target && dropped->assign_parent(target)) SavedState::get().note_edit(dropped, "parent");
    return;
  }
  if (drag.over_own_row || nesting > 1) return;
  const ImGuiPayload* payload = ImGui::GetDragDropPayload();
  if (!payload || !payload->IsDataType(entity_payload_type) || !ImGui::IsMouseReleased(ImGuiMouseButton_Left)) return;
  if (ImGui::IsDragDropPayloadBeingAccepted() || settled_frame == ImGui::GetFrameCount()) return;
  settled_frame = ImGui::GetFrameCount();
  if (auto dropped = resolve(entities, payload_name(*payload)); dropped && dropped->assign_parent(nullptr)) {
    SavedState::get().note_edit(dropped, "parent");
  }
}

void draw_list(const std::vector<std::shared_ptr<Entity>>& entities) {
  ImGui::BeginChild("EntityList", ImVec2(ImGui::GetContentRegionAvail().x / 3.0f, 0.0f), true);
  DragState drag;
  if (const ImGuiPayload* payload = ImGui::GetDragDropPayload(); payload && payload->IsDataType(entity_payload_type)) {
    drag.carried = payload_name(*payload);
  }
  std::unordered_set<const Entity*> drawn;
  for (const auto& entity : entities) {
    if (!entity) continue;
    draw_tree(entity, drawn, drag);
    ImGui::Indent();
    const std::string root = entity->name;
    const std::weak_ptr<RegistryBase> registry = entity->get_registry();
    show_add_button<std::shared_ptr<GameObject>>(root, [root, registry](const std::shared_ptr<GameObject>& made) {
      if (!made) return false;
      if (auto parent = resolve(registry.lock(), root)) made->assign_parent(parent);
      return true;
    }, "+", "create new");
    ImGui::Unindent();
  }
  settle_drag(drag);
  ImGui::EndChild();
  ImGui::SameLine();
}

void draw_component_row(const std::string& key, const std::shared_ptr<Component>& component, int& row,
                        std::vector<std::string>& removed) {
  ImGui::TableNextRow();
  ImGui::PushID(++row);
  ImGui::TableSetColumnIndex(0);
  bool& expanded = expanded_components[key];
  const std::string id = key + "##" + (component ? component->name : std::string());
  if (ImGui::Selectable(id.c_str(), expanded)) expanded = !expanded;
  note_item("component/" + key);
  if (expanded) {
    ImGui::Indent();
    std::shared_ptr<Component> edited = component;
    tweak<std::shared_ptr<Component>>(edited, key);
    ImGui::Unindent();
  }
  ImGui::TableSetColumnIndex(1);
  if (ImGui::Button("X")) removed.push_back(key);
  note_item("component/" + key + "/X");
  ImGui::PopID();
}

void draw_debug_shape(const Entity& entity) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  Vector2D centre;
  if (auto transform = entity.get_component<TransformComponent>()) centre = transform->position;
  if (auto collider = entity.get_component<ColliderComponent>()) {
    graphics->draw_rect(centre + collider->origin, collider->radius * 2.0f);
  }
}

// The save removes a deleted scene member's file (it no longer writes it), so a delete
// stays undoable by "Reload Data" until then.
void delete_entities(Engine& engine, const std::vector<std::string>& names) {
  SavedState& saved = SavedState::get();
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (auto entity = engine.get_entity(*name).lock()) {
      saved.note_removed(entity);
      std::vector<std::shared_ptr<Entity>> children;
      entity->for_each_child([&children](std::shared_ptr<Entity> child) { children.push_back(std::move(child)); });
      // Orphans, not casualties: removing the entity would remove its children too.
      for (const auto& child : children) {
        child->assign_parent(nullptr);
        saved.note_edit(child, "parent");
      }
    }
    engine.remove_entity(*name);
  }
}

void draw_selected(const std::shared_ptr<Entity>& entity, std::vector<std::string>& deleted) {
  // Components added, removed or edited here are the designer's.
  const MemberWatch watch(entity);
  const std::string name = entity->name;
  ImGui::TextUnformatted(name.c_str());
  ImGui::Separator();
  bool& debug_draw = entity_debug_draw.try_emplace(name, false).first->second;
  ImGui::Checkbox("Debug Draw", &debug_draw);
  note_item("Debug Draw");
  ImGui::SameLine();
  show_confirm_button("Delete Entity##" + name, [&deleted, name] { deleted.push_back(name); },
                      "deletes this entity, and orphans its children", delete_confirmation, {});

  constexpr ImGuiTableFlags table_flags = ImGuiTableFlags_RowBg;
  if (ImGui::BeginTable("EntityEditor.components", 2, table_flags)) {
    ImGui::TableSetupColumn("EntityEditor.components.type",
                            ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoResize);
    ImGui::TableSetupColumn("EntityEditor.components.remove",
                            ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize);
    int row = 0;
    std::vector<std::string> removed;
    for (const auto& [key, component] : std::map(entity->components.entries())) draw_component_row(key, component, row, removed);
    for (const auto& key : removed) entity->components.erase(key);
    ImGui::EndTable();
    const std::weak_ptr<Entity> held = entity;
    show_add_button<std::shared_ptr<Component>>("EntityEditor.add_component", [held](const std::shared_ptr<Component>& made) {
      auto target = held.lock();
      if (!made || !target) return false;
      target->components[made->type_name()] = made;
      return true;
    }, "+", "add new component");
  }
  if (debug_draw) draw_debug_shape(*entity);
  ImGui::Separator();
  const bool raw = ImGui::TreeNode("Raw Editor");
  note_item("Raw Editor");
  if (raw) {
    if (nesting < max_nesting) {
      tweak_entity(entity, name);
    } else {
      ImGui::TextUnformatted("(nested too deep: select it in an outer editor)");
    }
    ImGui::TreePop();
  }
  ImGui::Separator();
  ImGui::Separator();
}

void draw_editor_pane() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  const float footer = style.FramePadding.y * 2.0f + ImGui::GetFontSize() + style.ItemSpacing.y;
  ImGui::BeginChild("EntityEditor", ImVec2(0.0f, ImGui::GetContentRegionAvail().y - footer), false);
  std::vector<std::string> deleted;
  if (auto entity = engine->get_entity(selected_entity_name).lock()) draw_selected(entity, deleted);
  ImGui::EndChild();
  delete_entities(*engine, deleted);
}

}  // namespace

bool draw_entity_editor(const std::vector<std::shared_ptr<Entity>>& entities) {
  ++nesting;
  struct Leave {
    ~Leave() { --nesting; }
  } leave;
  draw_list(entities);
  draw_editor_pane();
  return true;
}

bool tweak_entity(const std::shared_ptr<Entity>& entity, const std::string& label) {
  if (!entity) return false;
  auto registry = entity->get_registry();
  if (!registry) return false;
  auto builder = registry->get_builder(entity->type_name());
  if (!builder) return false;
  return builder->tweak(entity, label);
}

void install_entity_editor() { widget_hooks().entity_editor = &draw_entity_editor; }

}  // namespace Corvale::editor
