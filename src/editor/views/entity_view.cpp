/*
 * Draws a list of the engine's game objects as buttons and, for each one opened, a window whose
 * menus edit it. Sliders, number inputs and picture choices write straight into the object's
 * components while the frame is drawn. Adding a component, copying an object and moving it to
 * another scene are queued as closures instead, and on_update runs them after the last entry. The
 * closures hold the objects weakly and look them up again when they run, so one that has gone by
 * then is skipped. Creating a new object is not queued: it happens before the list of objects is
 * collected.
 */
#include "editor/views/entity_view.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/member_watch.hpp"
#include "editor/confirm_button.hpp"
#include "editor/saved_state.hpp"
#include "editor/text_labels.hpp"
#include "editor/views/picture_tooltip.hpp"
#include "editor/widgets/object_creator.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

namespace Corvale::editor {

namespace {

// The parent given to objects made with "create", when the engine has a scene of this name.
constexpr const char* ui_scene = "level_garden_ui";
const ImVec4 refusal_colour(0.8f, 0.3f, 0.3f, 1.0f);

// Looks the entity up by its name in the registry it belongs to, so the caller parents to what
// that registry holds under the name at this moment. Null when there is no entity, no registry, or
// nothing of that name in it.
std::shared_ptr<Entity> in_own_registry(const std::shared_ptr<Entity>& entity) {
  if (!entity) return nullptr;
  auto registry = entity->get_registry();
  return registry ? std::dynamic_pointer_cast<Entity>(registry->get(entity->name).lock()) : nullptr;
}

// Edits the value in place. A value already outside the range, which the precise input can set,
// stays as it is until the slider is used.
void slider(const char* label, float& value, float least, float most) {
  ImGui::SliderFloat(label, &value, least, most, "%.3f");
  note_item(label);
}

// The two zero steps leave out the plus and minus buttons, and no range applies, so 2.5 or 1e-3
// can be typed. The noted name gets a prefix because the sliders use the same labels: "x Position"
// is noted here as "precise/x Position".
void precise(const char* label, float& value) {
  ImGui::InputFloat(label, &value, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_CharsScientific);
  note_item(std::string("precise/") + label);
}

}  // namespace

// Copies through the engine's "entity" registry. Null when the object, the engine or that registry
// is absent, or when the clone is no game object; callers test the result.
std::shared_ptr<GameObject> clone_game_object(const std::shared_ptr<GameObject>& object) {
  if (!object) return nullptr;
  auto engine = Engine::existing().lock();
  if (!engine) return nullptr;
  auto found = engine->registries.find("entity");
  if (found == engine->registries.end() || !found->second) return nullptr;
  auto copy = std::dynamic_pointer_cast<GameObject>(found->second->clone(object).lock());
  if (copy) copy->children.clear();
  return copy;
}

void EntityView::on_update(float) {
  draw_create_node();
  auto engine = Engine::existing().lock();
  if (!engine) return;
  // Collected first and drawn afterwards, so no window is drawn from inside the engine's own walk
  // over its objects.
  std::vector<std::shared_ptr<GameObject>> objects;
  engine->for_each_game_object([&objects](std::shared_ptr<GameObject> object) { objects.push_back(std::move(object)); });
  for (const auto& object : objects) draw_entry(object);
  // Taken out before running, so a change that queued another would add it to the empty member for
  // the next frame and not to the vector being walked.
  auto pending = std::move(pending_);
  pending_.clear();
  for (const auto& change : pending) change();
}

void EntityView::draw_create_node() {
  const bool open = ImGui::TreeNode("Create New Object");
  note_item("Create New Object");
  if (!open) return;
  if (auto engine = Engine::existing().lock()) {
    ImGui::InputText("Object Name", &new_object_name);
    note_item("Object Name");
    const bool create = ImGui::Button("create");
    note_item("create");
    if (create) {
      // The generated name goes into the input field's own string and stays there, so the counter
      // moves on only when the field is empty again at a press: "nameless Object_0", then
      // "nameless Object_1".
      if (new_object_name.empty()) new_object_name = "nameless Object_" + std::to_string(nameless_counter++);
      // The registry would replace a live object of that name; the editor's creator
      // refuses the same names for the same reason.
      refusal = creation_refusal({"entity", GameObject::type_key, new_object_name, ""});
      if (refusal.empty()) {
        auto made = Engine::create<GameObject>(new_object_name, "entity").lock();
        if (made) SavedState::get().note_made(made);
        // Without the UI scene the object still exists and is noted as made, but it is neither
        // activated nor given a parent here.
        if (made && !engine->get_scene(ui_scene).expired()) {
          made->set_active(true);
          if (auto scene = in_own_registry(engine->get_scene(ui_scene).lock())) made->assign_parent(scene);
        }
      }
    }
    if (!refusal.empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, refusal_colour);
      ImGui::TextUnformatted(refusal.c_str());
      ImGui::PopStyleColor();
    }
  }
  // Reached whenever the node is open, also without an engine, because each open TreeNode needs
  // its TreePop.
  ImGui::TreePop();
}

void EntityView::draw_entry(const std::shared_ptr<GameObject>& object) {
  const std::string name = object->name;
  // A name seen for the first time starts closed; a known one keeps its flag. The flag belongs to
  // the name, so a later object of the same name takes it over.
  bool& shown = windows.try_emplace(name, false).first->second;
  ImGui::PushID(name.data(), name.data() + name.size());
  if (text_button(name, "object")) shown = true;
  note_item("object/" + name);
  // IsItemHovered asks about the last item drawn, so no other widget may come between the button
  // and this line.
  if (ImGui::IsItemHovered()) show_entity_picture_tooltip(*object);
  ImGui::PopID();
  if (shown) draw_window(object);
}

void EntityView::draw_window(const std::shared_ptr<GameObject>& object) {
  const std::string name = object->name;
  // The close box writes false through this reference, while the button in draw_entry only ever
  // sets true. A std::map keeps the reference valid when other names are inserted.
  bool& shown = windows[name];
  // What the menus below change in place is the designer's change.
  const MemberWatch watch(object);
  const bool visible = ImGui::Begin(window_title_id("GameObject", name).c_str(), &shown, ImGuiWindowFlags_MenuBar);
  draw_title_text(name);
  if (visible && ImGui::BeginMenuBar()) {
    const bool add_open = ImGui::BeginMenu("Add Component");
    note_item(name + "/Add Component");
    if (add_open) {
      if (auto engine = Engine::existing().lock()) {
        auto found = engine->registries.find("component");
        if (found != engine->registries.end() && found->second) {
          const std::shared_ptr<RegistryBase> registry = found->second;
          registry->for_each_archetype([&](std::shared_ptr<Object> archetype) {
            // Archetypes that are not components get no button.
            if (!std::dynamic_pointer_cast<Component>(archetype)) return;
            const bool add = text_button(archetype->name, "add/" + archetype->name);
            note_item(name + "/add/" + archetype->name);
            if (!add) return;
            // A registered copy: the archetype itself would be edited through the
            // object, and saved as a member that re-registers it on load.
            const std::weak_ptr<GameObject> target = object;
            pending_.push_back([target, registry, type = archetype->type_name(), from = archetype->name] {
              auto held = target.lock();
              auto made = std::dynamic_pointer_cast<Component>(registry->create(type, "", from).lock());
              if (!held || !made) return;
              // The map is keyed by type name, so adding a type the object already has replaces
              // the component it held.
              held->components[type] = made;
              SavedState::get().note_edit(held, "components");
            });
          });
        }
      }
      ImGui::EndMenu();
    }

    const bool copy_open = ImGui::BeginMenu("Create Copy");
    note_item(name + "/Create Copy");
    if (copy_open) {
      const bool copy = ImGui::Button("copy");
      note_item(name + "/copy");
      if (copy) {
        const std::weak_ptr<GameObject> source = object;
        pending_.push_back([source] {
          auto original = source.lock();
          auto made = clone_game_object(original);
          // A copy also proves that the original is still alive, since clone_game_object returns
          // null for null; the lines below therefore use it without a test of their own.
          if (!made) return;
          SavedState::get().note_made(made);
          // The copy joins the original's parent, if there is one, and takes over its active flag.
          if (auto parent = original->get_parent().lock()) parent->add_child(made);
          made->set_active(original->active);
        });
      }
      ImGui::EndMenu();
    }

    // Looked up anew each frame, so a component added from the queue brings its menu with the next
    // one.
    auto transform = object->get_component<TransformComponent>();
    auto sprite = object->get_component<SpriteComponent>();
    auto sheet = object->get_component<SpriteSheetComponent>();
    if (transform) {
      const bool open = ImGui::BeginMenu("Transform Editing");
      note_item(name + "/Transform Editing");
      if (open) {
        slider("x Position", transform->position.x, -1.0f, 1.0f);
        slider("y Position", transform->position.y, -1.0f, 1.0f);
        slider("Parallax", transform->p, -1.0f, 1.0f);
        slider("Rotation", transform->r, -180.0f, 180.0f);
        if (sprite) {
          slider("Scale x (sprite)", sprite->scale.x, -1.0f, 1.0f);
          slider("Scale y (sprite)", sprite->scale.y, -1.0f, 1.0f);
        }
        // A sheet has one scale for both axes, a sprite one for each.
        if (sheet) slider("Scale x (spriteSheet)", sheet->scale, -1.0f, 1.0f);
        if (ImGui::BeginMenu("Precise Input")) {
          precise("x Position", transform->position.x);
          precise("y Position", transform->position.y);
          precise("Parallax", transform->p);
          precise("Rotation", transform->r);
          ImGui::EndMenu();
        }
        ImGui::EndMenu();
      }
    }

    // An object with both components gets only the sprite menu here, although "Transform Editing"
    // shows the scales of both.
    if (sprite) {
      const bool open = ImGui::BeginMenu("Sprite Editing");
      note_item(name + "/Sprite Editing");
      if (open) {
        draw_picture_menu(sprite, false);
        ImGui::EndMenu();
      }
    } else if (sheet) {
      const bool open = ImGui::BeginMenu("SpriteSheet Editing");
      note_item(name + "/SpriteSheet Editing");
      if (open) {
        draw_picture_menu(sheet, true);
        ImGui::EndMenu();
      }
    }

    const bool scenes_open = ImGui::BeginMenu("Change Layer/Scene");
    note_item(name + "/Change Layer/Scene");
    if (scenes_open) {
      if (auto engine = Engine::existing().lock()) {
        engine->for_each_scene([&](std::shared_ptr<Scene> scene) {
          ImGui::PushID(scene->name.data(), scene->name.data() + scene->name.size());
          const bool chosen = text_button(scene->name, "scene");
          note_item(name + "/scene/" + scene->name);
          ImGui::SameLine();
          ImGui::Text("%d", scene->layer);
          ImGui::PopID();
          if (!chosen) return;
          const std::weak_ptr<GameObject> target = object;
          const std::weak_ptr<Scene> held_scene = scene;
          // The scene is resolved when the change runs. The edit is noted only if assign_parent
          // reports success, so a refused move leaves no mark.
          pending_.push_back([target, held_scene] {
            auto moved = target.lock();
            auto parent = in_own_registry(held_scene.lock());
            if (moved && parent && moved->assign_parent(parent)) SavedState::get().note_edit(moved, "parent");
          });
        });
      }
      ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
  }
  // End pairs with Begin whatever Begin returned; EndMenu and EndMenuBar are called only after a
  // true result.
  ImGui::End();
}

// Works on a pointer to the component's image_file, which both ways of choosing a picture
// overwrite. The sheet flag selects the texture coordinates and the path field, and must match the
// component's type.
void EntityView::draw_picture_menu(const std::shared_ptr<Component>& component, bool sheet) {
  auto graphics = Graphics::existing().lock();
  if (!graphics) return;
  std::string* image_file = nullptr;
  if (auto sprite = std::dynamic_pointer_cast<SpriteComponent>(component)) image_file = &sprite->image_file;
  if (auto sprite_sheet = std::dynamic_pointer_cast<SpriteSheetComponent>(component)) image_file = &sprite_sheet->image_file;
  if (!image_file) return;
  auto texture = graphics->get_texture(*image_file);
  if (texture) {
    ImGui::TextUnformatted("current sprite");
    show_texture_image(*texture, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
  }
  // A sheet whose texture is not found ends here, while a sprite can still be given a picture.
  if (sheet && !texture) return;
  if (ImGui::TreeNode("Change Sprite")) {
    ImGui::SetNextWindowSize(ImVec2(500.0f, 500.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Textures List")) {
      const ImVec2 uv0 = sheet ? ImVec2(0.0f, 1.0f) : ImVec2(0.0f, 0.0f);
      const ImVec2 uv1 = sheet ? ImVec2(1.0f, 0.0f) : ImVec2(1.0f, 1.0f);
      // The choice is applied after the walk. It needs its own flag because a texture's name may
      // be empty, so an empty string cannot mean that nothing was picked.
      std::string picked;
      bool chosen = false;
      graphics->for_each_texture([&](const std::string& texture_name, const std::shared_ptr<Texture>& shown) {
        if (!shown) return;
        // Dear ImGui 1.86's image button takes its identity from the id stack only.
        ImGui::PushID(texture_name.data(), texture_name.data() + texture_name.size());
        const ImVec4 half(1.0f, 1.0f, 1.0f, 0.5f);
        // Shown at a quarter of the size: 512 x 256 becomes 128 x 64. The padding of -1 takes the
        // style's default.
        const bool pressed = ImGui::ImageButton(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(shown->id)),
                                                ImVec2(static_cast<float>(shown->width) / 4.0f,
                                                       static_cast<float>(shown->height) / 4.0f),
                                                uv0, uv1, -1, half, half);
        ImGui::SameLine();
        ImGui::TextUnformatted(texture_name.empty() ? "empty texture" : texture_name.c_str());
        ImGui::PopID();
        if (pressed) {
          picked = texture_name;
          chosen = true;
        }
      });
      if (chosen) *image_file = picked;
    }
    ImGui::End();
    ImGui::TreePop();
  }
  if (ImGui::TreeNode("load new sprite")) {
    // Sprites and sheets have separate path fields, and each is shared by all object windows.
    std::string& path = sheet ? sheet_path : sprite_path;
    ImGui::InputText("file path", &path);
    note_item("file path");
    const bool load = ImGui::Button("load this file path");
    note_item("load this file path");
    // Only the name changes here; the texture is asked for under it when this menu is next drawn.
    if (load) *image_file = path;
    ImGui::TreePop();
  }
}

}  // namespace Corvale::editor
