#include "systems/cursor_system.hpp"

#include "components/collider_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/object_handle.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "core/reflection/binding.hpp"
#include "platform/axis_event_data.hpp"
#include "platform/button_event_data.hpp"
#include "systems/cursor_event_data.hpp"
#include "systems/input/input_system.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Corvale {

template <>
struct MemberCodec<CursorFrames> {
  using Base = CursorFrames::Base;
  static void read(CursorFrames& member, const json::Value& value) {
    if (!value.IsObject()) return;
    const auto& names = cursor_icon_state_from_name;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
      auto name = names.find(std::string(it->name.GetString(), it->name.GetStringLength()));
      const CursorIconState state = name == names.end() ? CursorIconState::unknown : name->second;
      auto held = member.find(state);
      member[state] = json::get<int32_t>(it->value, held == member.end() ? 0 : held->second);
    }
  }
  static void copy(const CursorFrames& source, CursorFrames& target) { target = source; }
  static void write(json::Tokens& tokens, const CursorFrames& value) { json::write<Base>(tokens, value); }
  static void write_diff(json::Tokens& tokens, const CursorFrames& value, const CursorFrames& reference) {
    json::write_diff<Base>(tokens, value, reference);
  }
  static bool tweak(CursorFrames& value, const std::string& label) {
    if (!ImGui::TreeNode(label.c_str())) return false;
    const bool changed = editor::tweak_enum_map(static_cast<Base&>(value), label);
    ImGui::TreePop();
    return changed;
  }
};

const Schema CursorSystem::schema{3, {
    bind<&CursorSystem::cursors>("cursors"),
}};

namespace {

const std::string cursor_object_name = "cursor";

// Asked for on every update, render and mouse move: a handle, not a name look-up.
std::shared_ptr<GameObject> cursor_object() {
  static TypedHandle<GameObject> handle("entity", cursor_object_name);
  return handle.get();
}

}  // namespace

CursorGardenHint& CursorSystem::garden_hint() {
  static CursorGardenHint hint;
  return hint;
}

void CursorSystem::add_icon_state(CursorIconState state) { icon_states.insert(state); }

void CursorSystem::remove_icon_state(CursorIconState state) { icon_states.erase(state); }

void CursorSystem::initialize() {
  // Far outside any collider until the mouse first moves.
  previous_cursor_position = Vector2D(-1000.0f, -1000.0f);
  cursor_position = previous_cursor_position;
  add_icon_state(CursorIconState::default_state);

  auto input = Engine::get_system<InputSystem>().lock();
  if (!input) return;
  handles.push_back(input->listen_to_axis(Axis::cursor, [](const Event& event) {
    const auto* axis = dynamic_cast<const AxisEventData*>(event.data.get());
    if (!axis) return;
    auto cursor = cursor_object();
    if (!cursor) return;
    if (auto transform = cursor->get_component<TransformComponent>()) transform->position = Vector2D(axis->x, axis->y);
  }));
  handles.push_back(input->listen_to_button(Button::mouse_left, [](const Event& event) {
    const auto* button = dynamic_cast<const ButtonEventData*>(event.data.get());
    if (!button) return;
    if (auto self = Engine::get_system<CursorSystem>().lock()) self->mouse_state = button->state;
  }));
  handles.push_back(input->listen_to_button_state(Button::f2, ButtonState::PRESSED, [](const Event&) {
    if (!debug_mode_on()) return;
    if (auto self = Engine::get_system<CursorSystem>().lock()) self->show_debug_cross = !self->show_debug_cross;
  }));
}

void CursorSystem::update(float) {
  previous_cursor_position = cursor_position;
  const CursorGardenHint& garden = garden_hint();
  if (garden.clear_tile_marks) garden.clear_tile_marks();

  auto events = Engine::get_system<EventSystem>().lock();
  auto cursor = cursor_object();
  if (!events || !cursor) return;
  auto cursor_transform = cursor->get_component<TransformComponent>();
  auto cursor_collider = cursor->get_component<ColliderComponent>();
  // A cursor without a place or a shape can hit nothing.
  if (!cursor_transform) return;
  cursor_position = cursor_transform->position;
  if (garden.show_hint) garden.show_hint(*this);
  if (!cursor_collider) return;

  std::set<Handle> hits;
  for_each_object([&](std::shared_ptr<Object> object) {
    auto game_object = std::dynamic_pointer_cast<GameObject>(object);
    if (!game_object) return;
    auto collider = game_object->get_component<ColliderComponent>();
    if (!collider) return;
    auto transform = game_object->get_component<TransformComponent>();
    if (!transform) return;
    // The whole camera offset, whatever the parallax: what the player sees of a UI
    // object scrolled with its scene is where it is hit.
    Vector2D position = transform->position;
    if (auto scene = game_object->get_scene()) position -= scene->camera_offset;
    Collision collision;
    if (collider->collides(collision, *cursor_collider, position, cursor_position)) hits.insert(game_object);
  });

  if (mouse_state == ButtonState::PRESSED) ++presses;
  const auto data = std::make_shared<CursorEventData>(cursor_transform->position, presses);
  const auto raise = [&](const char* name, const Handle& object) { events->trigger(name, Event(object, data)); };

  for (const Handle& hit : hits) {
    if (hovered.insert(hit).second) raise("on_cursor_hover_enter", hit);
  }

  std::vector<Handle> left;
  for (const Handle& object : hovered) {
    if (dragged.count(object) || pressed.count(object) || hits.count(object)) continue;
    left.push_back(object);
  }
  for (const Handle& object : left) raise("on_cursor_hover_exit", object);
  for (const Handle& object : left) hovered.erase(object);

  for (const auto& [object, press_position] : pressed) {
    if (dragged.count(object)) continue;
    const Vector2D moved = cursor_position - press_position;
    if (std::sqrt(moved.x * moved.x + moved.y * moved.y) > drag_distance) {
      dragged.insert(object);
      raise("on_cursor_drag", object);
    }
  }

  const auto release = [&] {
    for (const auto& [object, press_position] : pressed) {
      raise(dragged.count(object) ? "on_cursor_drop" : "on_cursor_click", object);
    }
    pressed.clear();
    dragged.clear();
  };
  if (mouse_state == ButtonState::PRESSED) {
    // Objects still pressed mean the button was let go and pressed again within one
    // input update, which reports the press alone: the earlier press ends first, or
    // its objects would stay pressed (and hovered) and share every later press.
    if (!pressed.empty()) release();
    // What the cursor is over now: an object of the earlier press stays hovered until
    // the next update, but is not under the cursor any more.
    for (const Handle& object : hits) {
      pressed[object] = cursor_position;
      raise("on_cursor_press", object);
    }
  } else if (mouse_state == ButtonState::RELEASED) {
    release();
  }
}

void CursorSystem::render() {
  auto cursor = cursor_object();
  if (!cursor) return;
  if (auto sheet = cursor->get_component<SpriteSheetComponent>()) {
    const CursorIconState top = icon_states.empty() ? CursorIconState::default_state : *icon_states.rbegin();
    // A state without a frame of its own shows frame 0, and is given that entry.
    sheet->start_frame = cursors.try_emplace(top, 0).first->second;
  }
  if (!show_debug_cross) return;
  auto graphics = Graphics::existing().lock();
  auto transform = cursor->get_component<TransformComponent>();
  if (!graphics || !transform) return;
  const Vector2D at = transform->position;
  graphics->draw_line(Vector2D(at.x - 0.1f, at.y), Vector2D(at.x + 0.1f, at.y));
  graphics->draw_line(Vector2D(at.x, at.y - 0.1f), Vector2D(at.x, at.y + 0.1f));
}

void CursorSystem::on_unsubscribe(std::shared_ptr<Object> object) {
  if (Engine::get_system<EventSystem>().expired()) return;
  auto game_object = std::dynamic_pointer_cast<GameObject>(object);
  if (!game_object) return;
  // Undo the hover pictures that the interface showed on enter; nothing when none are
  // shown, so an exit or an enter still queued for the object cannot swap them twice.
  hover_pictures.hide(game_object);
  hovered.erase(game_object);
  pressed.erase(game_object);
  dragged.erase(game_object);
}

}  // namespace Corvale
