#include "systems/ui_system.hpp"

#include "components/action_component.hpp"
#include "components/collider_component.hpp"
#include "components/slider_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "systems/cursor_event_data.hpp"
#include "systems/cursor_system.hpp"
#include "systems/input/input_system.hpp"
#include "systems/transition_system.hpp"
#include "utility/enums.hpp"
#include "utility/log.hpp"

#include <cmath>
#include <utility>
#include <vector>

namespace Corvale {

const Schema UISystem::schema{3, {}};

namespace {

const std::string hover_enter_name = "on_cursor_hover_enter";

bool sent_by(const Event& event, const std::shared_ptr<GameObject>& object) {
  return object && event.sender && event.sender.get() == static_cast<Object*>(object.get());
}

// The value of one axis that puts the knob where it stands, moved by the cursor; an
// axis without travel (range 0), or one whose answer is no number, keeps its value.
float dragged_value(float position, float moved, float origin, float range, float held) {
  if (range == 0.0f) return held;
  const float value = (position + moved - origin + range) / (range + range);
  return std::isfinite(value) ? value : held;
}

}  // namespace

void UISystem::trigger(const std::string& name, const Event& event) {
  if (Engine::existing().expired()) return;
  if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger(name, event);
}

void UISystem::set_slider_value(GameObject& object, Vector2D value) {
  auto slider = object.get_component<SliderComponent>();
  auto transform = object.get_component<TransformComponent>();
  if (!slider || !transform) return;
  // Not clamped: a drag past the end stores a value beyond it.
  if (std::isfinite(value.x)) slider->value.x = value.x;
  if (std::isfinite(value.y)) slider->value.y = value.y;
  // The knob's middle is not known yet; the first subscription places it.
  if (!slider->origin_set) return;
  const Vector2D knob = slider->knob_position();
  const auto axis = [](float range, float placed, float origin) {
    return range == 0.0f || !std::isfinite(placed) ? origin : placed;
  };
  transform->position = Vector2D(axis(slider->range.x, knob.x, slider->origin.x),
                                 axis(slider->range.y, knob.y, slider->origin.y));
}

std::shared_ptr<TransitionSystem> UISystem::transition_system() {
  auto found = transition_.lock();
  if (!found) {
    // Looked up again only while it is missing, and only on a press.
    found = Engine::get_system<TransitionSystem>().lock();
    transition_ = found;
  }
  return found;
}

bool UISystem::presses_locked(const GameObject& button) {
  auto action = button.get_component<ActionComponent>();
  if (auto transition = transition_system()) {
    const bool running = transition->is_running();
    // The flag follows the answer, so a lock left by a transition that never
    // arrived is let go at the next press.
    if (action) action->locked = running;
    return running;
  }
  return action && action->locked;
}

bool UISystem::takes_presses(const GameObject& button) {
  return button.is_active_in_hierarchy() && !presses_locked(button);
}

bool UISystem::still_live(const Event& action) {
  auto button = std::dynamic_pointer_cast<GameObject>(action.sender);
  if (!button || !button->get_component<ActionComponent>()) return true;
  return takes_presses(*button);
}

void UISystem::initialize() {
  transition_ = Engine::get_system<TransitionSystem>();
  if (Engine::existing().expired()) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;
  // These two serve every game object with a slider, served here or not.
  handles.push_back(events->subscribe("on_cursor_drag", [this](const Event& event) {
    auto object = std::dynamic_pointer_cast<GameObject>(event.sender);
    if (!object || !object->get_component<SliderComponent>()) return;
    // An object that has left the game is not taken; the update lets go of one that
    // leaves while dragged.
    if (!object->is_active_in_hierarchy()) return;
    // A slider that was never served has no middle yet: it travels around where it
    // stands instead of jumping to the world's origin.
    auto slider = object->get_component<SliderComponent>();
    auto transform = object->get_component<TransformComponent>();
    if (transform && !slider->origin_set) {
      slider->origin_set = true;
      slider->origin = transform->position;
    }
    dragged_sliders.insert(object);
  }));
  handles.push_back(events->subscribe("on_cursor_drop", [this](const Event& event) {
    auto object = std::dynamic_pointer_cast<GameObject>(event.sender);
    if (!object || !object->get_component<SliderComponent>()) return;
    dragged_sliders.erase(object);
  }));
}

void UISystem::on_subscribe(std::shared_ptr<Object> object) {
  if (!object) return;
  auto& by_name = subscriptions[object->category()];
  if (by_name.count(object->name)) return;
  Handles& object_handles = by_name[object->name];

  if (Engine::existing().expired() || Engine::get_system<InputSystem>().expired()) return;
  auto game_object = std::dynamic_pointer_cast<GameObject>(object);
  if (!game_object) return;

  if (game_object->get_component<ActionComponent>()) {
    set_up_button(game_object, object_handles);
    return;
  }
  auto slider = game_object->get_component<SliderComponent>();
  auto transform = game_object->get_component<TransformComponent>();
  if (!slider || !transform || slider->origin_set) return;
  slider->origin_set = true;
  slider->origin = transform->position;
  set_slider_value(*game_object, slider->value);
}

void UISystem::set_up_button(const std::shared_ptr<GameObject>& object, Handles& object_handles) {
  auto action = object->get_component<ActionComponent>();
  action->locked = false;
  log_trace(log_category(), "Detected action {} with binding {}", action->action,
            static_cast<int32_t>(action->binding));
  const std::weak_ptr<GameObject> weak = object;
  // Taken now: a later change to the action takes effect at the next subscription.
  const std::string action_event = "on_" + action->action;

  if (action->binding != Button::unknown) {
    if (auto input = Engine::get_system<InputSystem>().lock()) {
      // The key acts exactly when a press of its button would: while a transition
      // runs, the screen it would act on is leaving or not there yet.
      object_handles.push_back(input->listen_to_button_state(
          action->binding, ButtonState::PRESSED, [this, weak, action_event](const Event&) {
            auto button = weak.lock();
            if (button && takes_presses(*button)) {
              trigger(action_event, Event(button, nullptr));
            }
          }));
    }
  }

  if (!object->get_component<ColliderComponent>()) return;
  auto events = Engine::get_system<EventSystem>().lock();
  if (!events) return;

  const auto passed_on = [weak](const char* ui_name) {
    return [weak, ui_name](const Event& event) {
      if (sent_by(event, weak.lock())) trigger(ui_name, event);
    };
  };
  const auto set_lock = [weak](bool locked) {
    return [weak, locked](const Event&) {
      auto button = weak.lock();
      auto held = button ? button->get_component<ActionComponent>() : nullptr;
      if (held) held->locked = locked;
    };
  };

  object_handles.push_back(events->subscribe("on_cursor_press", [this, weak, action_event](const Event& event) {
    auto button = weak.lock();
    if (!sent_by(event, button) || !takes_presses(*button)) return;
    auto collider = button->get_component<ColliderComponent>();
    if (collider && collider->audible) trigger("on_ui_press", event);
    trigger(action_event, Event(button, nullptr));
    if (const auto* cursor = dynamic_cast<const CursorEventData*>(event.data.get())) taken_press_ = cursor->press;
  }));
  object_handles.push_back(events->subscribe("on_cursor_click", passed_on("on_ui_click")));
  object_handles.push_back(events->subscribe("on_cursor_drag", passed_on("on_ui_drag")));
  object_handles.push_back(events->subscribe("on_cursor_drop", passed_on("on_ui_drop")));
  object_handles.push_back(events->subscribe(hover_enter_name, [weak](const Event& event) {
    auto button = weak.lock();
    if (!sent_by(event, button)) return;
    // An enter that waited in the queue while the button left the cursor system gets
    // no exit: showing its pictures then would leave them swapped.
    auto cursor = Engine::get_system<CursorSystem>().lock();
    if (cursor && cursor->hovered.count(button)) {
      cursor->hover_pictures.show(button);
      cursor->add_icon_state(CursorIconState::hovering);
    }
    trigger("on_ui_hover_enter", event);
  }));
  object_handles.push_back(events->subscribe("on_cursor_hover_exit", [weak](const Event& event) {
    auto button = weak.lock();
    if (!sent_by(event, button)) return;
    if (auto cursor = Engine::get_system<CursorSystem>().lock()) {
      cursor->hover_pictures.hide(button);
      // Even while the cursor is over another button.
      cursor->remove_icon_state(CursorIconState::hovering);
    }
    trigger("on_ui_hover_exit", event);
  }));
  object_handles.push_back(events->subscribe("on_exit_transition", set_lock(true)));
  object_handles.push_back(events->subscribe("on_arrive_transition", set_lock(false)));
}

void UISystem::update(float) {
  if (Engine::existing().expired()) return;
  auto cursor = Engine::get_system<CursorSystem>().lock();
  if (!cursor) return;
  const Vector2D moved = cursor->cursor_position - cursor->previous_cursor_position;

  // A drop can be lost (the slider left the cursor system while pressed): once the
  // button is up nothing is dragged. A slider that left the game is let go too.
  if (cursor->mouse_state == ButtonState::UP) dragged_sliders.clear();
  for (auto it = dragged_sliders.begin(); it != dragged_sliders.end();) {
    const auto& slider = *it;
    const bool held = slider->is_active_in_hierarchy() && lookup::game_object(slider->name) == slider;
    it = held ? std::next(it) : dragged_sliders.erase(it);
  }

  const std::vector<std::shared_ptr<GameObject>> dragged(dragged_sliders.begin(), dragged_sliders.end());
  for (const auto& object : dragged) {
    auto slider = object->get_component<SliderComponent>();
    auto transform = object->get_component<TransformComponent>();
    if (!slider || !transform) continue;
    const Vector2D at = transform->position;
    const Vector2D value(dragged_value(at.x, moved.x, slider->origin.x, slider->range.x, slider->value.x),
                         dragged_value(at.y, moved.y, slider->origin.y, slider->range.y, slider->value.y));
    set_slider_value(*object, value);
    trigger("on_slider", Event(object, nullptr));
  }
}

void UISystem::on_unsubscribe(std::shared_ptr<Object> object) {
  if (!object) return;
  if (auto category = subscriptions.find(object->category()); category != subscriptions.end()) {
    // Releasing the handles ends the object's key and event listeners.
    category->second.erase(object->name);
  }
  auto game_object = std::dynamic_pointer_cast<GameObject>(object);
  if (!game_object) return;
  if (auto action = game_object->get_component<ActionComponent>()) action->locked = false;
  dragged_sliders.erase(game_object);
  // Its hover exit can no longer reach this system.
  if (Engine::existing().expired()) return;
  if (auto cursor = Engine::get_system<CursorSystem>().lock()) cursor->hover_pictures.hide(game_object);
}

}  // namespace Corvale
