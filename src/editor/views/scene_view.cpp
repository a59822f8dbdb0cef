/*
 * Lists the engine's scenes as rows and edits their layers, active flags and existence. on_open
 * fills and sorts the rows; on_update then drops dead rows, draws the table, passes the visible
 * scenes to the entity editor, lists game objects without a parent and renders the preview last.
 * The order of the rows stands for the layer order, so moving a row also swaps layers. Moves and
 * removals wait until the table is finished, and they are reported to SavedState, as are clicks on
 * the active flag.
 */
#include "editor/views/scene_view.hpp"

#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/reflection/builder.hpp"
#include "core/reflection/editor_widgets.hpp"
#include "editor/confirm_button.hpp"
#include "editor/saved_state.hpp"
#include "editor/views/entity_editor.hpp"
#include "systems/render_system.hpp"

#include <imgui.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace Corvale::editor {

namespace {

// Drag source and drop target must pass the same type, or ImGui does not deliver the payload.
constexpr const char* payload_type = "SCENE_ORDER";

// The payload is raw bytes without a terminating zero, so the length comes from DataSize. No data
// gives an empty name.
std::string payload_name(const ImGuiPayload& payload) {
  if (!payload.Data || payload.DataSize <= 0) return {};
  return std::string(static_cast<const char*>(payload.Data), static_cast<std::size_t>(payload.DataSize));
}

// The name is data: drawn as text, never a label or a format.
bool name_selectable(const std::string& name, bool selected) {
  // Taken before the Selectable moves the cursor on, so the text lands on top of it. The ##scene
  // label is the same for each row; the caller's PushID keeps the rows apart.
  const ImVec2 position = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::Selectable("##scene", selected);
  ImGui::GetWindowDrawList()->AddText(position, ImGui::GetColorU32(ImGuiCol_Text), name.data(),
                                      name.data() + name.size());
  return clicked;
}

}  // namespace

std::shared_ptr<Scene> SceneView::live(const Row& row) {
  auto scene = row.scene.lock();
  auto engine = Engine::existing().lock();
  if (!scene || !engine) return nullptr;
  return engine->get_scene(row.name).lock() == scene ? scene : nullptr;
}

void SceneView::on_open() {
  rows.clear();
  auto engine = Engine::existing().lock();
  if (!engine) return;
  engine->for_each_scene([this](std::shared_ptr<Scene> scene) { rows.push_back({scene, scene->name, false, scene->active}); });
  // Stable, so scenes on the same layer keep the order in which the engine gave them.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.scene.lock()->layer < b.scene.lock()->layer;
  });
}

void SceneView::drop_dead_rows() {
  std::erase_if(rows, [](const Row& row) { return !live(row); });
}

void SceneView::add_scene(const std::shared_ptr<Scene>& scene) {
  if (!scene) return;
  // Starting at 0 gives the first scene layer 1; with layers 2 and 5 listed, the new one gets 6.
  // It is then the highest, so appending it keeps the rows in layer order.
  int32_t top = 0;
  for (const Row& row : rows) {
    if (auto listed = live(row)) top = std::max(top, listed->layer);
  }
  scene->layer = top + 1;
  rows.push_back({scene, scene->name, false, scene->active});
}

void SceneView::on_update(float) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  // Comes first, because the table compares positions with rows.size() to decide which arrows to
  // show, and a dead row would count as a neighbour.
  drop_dead_rows();

  if (ImGui::Selectable("Parallax:", false)) show_parallax = !show_parallax;
  note_item("Parallax:");
  if (show_parallax) {
    ImGui::SliderFloat("Parallax Y:", &parallax_y, 0.0f, 1.0f, "%.3f");
    note_item("Parallax Y:");
  }
  ImGui::TextUnformatted("Scenes:");
  draw_table();

  ImGui::Separator();
  ImGui::Separator();
  ImGui::TextUnformatted("Scene GameObjects:");
  // Gathered after the table, so a scene ticked or removed there is already taken into account.
  std::vector<std::shared_ptr<Entity>> shown;
  for (const Row& row : rows) {
    if (auto scene = live(row); scene && row.visible) shown.push_back(scene);
  }
  draw_entity_editor(shown);

  ImGui::Separator();
  ImGui::Separator();
  ImGui::TextUnformatted("Orphaned GameObjects:");
  // Either lookup may fail; the orphans are then still listed but open to nothing.
  auto entities = engine->registries.count("entity") ? engine->registries.at("entity") : nullptr;
  auto builder = entities ? entities->get_builder(GameObject::type_key) : nullptr;
  engine->for_each_game_object([&builder](std::shared_ptr<GameObject> object) {
    // Game objects released by the removal of their scene in draw_table turn up here, as they have
    // lost their parent.
    if (!object->get_parent().expired()) return;
    ImGui::PushID(object->name.data(), object->name.data() + object->name.size());
    const bool open = ImGui::TreeNode("##orphan", "%s", object->name.c_str());
    note_item("orphan/" + object->name);
    if (open) {
      if (builder) builder->tweak(object, object->name);
      ImGui::TreePop();
    }
    ImGui::PopID();
  });

  draw_preview();
}

void SceneView::draw_table() {
  constexpr ImGuiTableFlags table_flags = ImGuiTableFlags_Borders;
  if (!ImGui::BeginTable("ScenesList", 6, table_flags)) return;
  constexpr ImGuiTableColumnFlags fixed = ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize;
  ImGui::TableSetupColumn("ScenesList.scene", ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoResize);
  for (const char* column : {"ScenesList.visible", "ScenesList.initial", "ScenesList.up", "ScenesList.down",
                             "ScenesList.remove"}) {
    ImGui::TableSetupColumn(column, fixed);
  }
  // Requests gathered during the loop. Applying them at once would move rows under the row
  // reference and the running index.
  std::vector<std::pair<std::size_t, std::size_t>> exchanges;
  std::optional<std::size_t> removed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    auto scene = live(row);
    if (!scene) continue;
    const std::string row_label = "scene/" + row.name;
    ImGui::TableNextRow();
    ImGui::PushID(static_cast<int>(i));
    ImGui::TableSetColumnIndex(0);
    if (name_selectable(row.name, row.visible)) row.visible = !row.visible;
    note_item(row_label);
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID)) {
      // The payload names the scene: rows may come and go before the drop.
      ImGui::SetDragDropPayload(payload_type, row.name.data(), row.name.size());
      ImGui::TextUnformatted(row.name.data(), row.name.data() + row.name.size());
      ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
      if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(payload_type)) {
        const std::string dragged = payload_name(*payload);
        auto source = std::find_if(rows.begin(), rows.end(), [&dragged](const Row& other) { return other.name == dragged; });
        if (source != rows.end()) {
          const std::size_t s = static_cast<std::size_t>(source - rows.begin());
          // Moves the dragged row in neighbour steps, so the rows between shift by one. Row 3
          // dropped on row 1 gives (3, 2), (2, 1); row 0 dropped on row 2 gives (0, 1), (1, 2). A
          // row dropped on itself gives none.
          for (std::size_t k = s; k > i; --k) exchanges.emplace_back(k, k - 1);
          for (std::size_t k = s; k < i; ++k) exchanges.emplace_back(k, k + 1);
        }
      }
      ImGui::EndDragDropTarget();
    }
    ImGui::TableSetColumnIndex(1);
    ImGui::Checkbox(widget_id(&row.visible, "visible").c_str(), &row.visible);
    note_item(row_label + "/visible");
    ImGui::TableSetColumnIndex(2);
    // The edit is noted only on a click; the assignment below also runs when something else
    // changed active.
    if (ImGui::Checkbox(widget_id(&row.initial, "initial").c_str(), &row.initial)) {
      SavedState::get().note_edit(scene, "active");
    }
    note_item(row_label + "/initial");
    // While the table is shown the view's value wins over other changes.
    if (scene->active != row.initial) {
      scene->active = row.initial;
      scene->on_activity_change();
    }
    ImGui::TableSetColumnIndex(3);
    if (i + 1 < rows.size()) {
      if (ImGui::ArrowButton("down", ImGuiDir_Down)) exchanges.emplace_back(i, i + 1);
      note_item(row_label + "/down");
    }
    ImGui::TableSetColumnIndex(4);
    if (i > 0) {
      if (ImGui::ArrowButton("up", ImGuiDir_Up)) exchanges.emplace_back(i, i - 1);
      note_item(row_label + "/up");
    }
    ImGui::TableSetColumnIndex(5);
    if (ImGui::Button("x")) removed = i;
    note_item(row_label + "/x");
    ImGui::PopID();
  }
  ImGui::EndTable();

  // Runs before the exchanges are applied; add_scene appends, so the indexes gathered above stay
  // right.
  show_add_button<std::shared_ptr<Scene>>(address_string(&rows), [this](const std::shared_ptr<Scene>& made) {
    add_scene(made);
    return true;
  }, "+", "create new");

  for (const auto& [a, b] : exchanges) {
    if (a >= rows.size() || b >= rows.size()) continue;
    auto first = live(rows[a]);
    auto second = live(rows[b]);
    std::swap(rows[a], rows[b]);
    if (!first || !second) continue;
    // The rows have traded places, and now their layers do, so each position keeps its number: A
    // on 1 and B on 4 become B on 1 and A on 4. If either scene is dead, the layers are left
    // alone.
    std::swap(first->layer, second->layer);
    SavedState::get().note_layer(first);
    SavedState::get().note_layer(second);
  }
  if (removed && *removed < rows.size()) {
    const Row row = rows[*removed];
    if (auto scene = live(row)) {
      SavedState& saved = SavedState::get();
      saved.note_removed(scene);
      // Collected first, since detaching a child while for_each_child runs could change the very
      // set it walks.
      std::vector<std::shared_ptr<Entity>> children;
      scene->for_each_child([&children](std::shared_ptr<Entity> child) { children.push_back(std::move(child)); });
      for (const auto& child : children) {
        child->assign_parent(nullptr);
        saved.note_edit(child, "parent");
      }
      // Only the very object listed: a scene of that name made since is another one.
      if (auto engine = Engine::existing().lock()) engine->remove_entity(row.name);
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*removed));
  }
}

void SceneView::draw_preview() {
  auto render = Engine::get_system<RenderSystem>().lock();
  if (!render) return;
  for (const Row& row : rows) {
    auto scene = live(row);
    if (!scene || !row.visible) continue;
    // The preview offset lasts for this one render call; the scene gets its own back right after.
    const Vector2D saved = scene->camera_offset;
    scene->camera_offset = Vector2D(0.0f, parallax_y);
    const std::string name = scene->name;
    // The scene itself passes by name, so it can be previewed with its active flag off; entities
    // with other names must be active.
    render->render_entity(scene, [name](std::shared_ptr<Entity> entity) { return entity->name == name || entity->active; });
    scene->camera_offset = saved;
  }
}

}  // namespace Corvale::editor
