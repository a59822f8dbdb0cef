/*
 * Turns the window's queued input into button states and axis positions and passes the changes to
 * the listeners registered for them. An update first ages the states left by the last one, then
 * takes in the queued events, then calls the listeners. The two change sets carry what happened in
 * the first two steps to the third. Listeners are held weakly, so a registration lasts only as
 * long as the handle given out for it.
 */
#include "systems/input/input_system.hpp"

#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "platform/axis_event_data.hpp"
#include "platform/button_event_data.hpp"
#include "platform/window.hpp"
#include "systems/input/key_table.hpp"
#include "systems/input/window_events.hpp"
#include "utility/log.hpp"

#include <utility>

namespace Corvale {

const Schema InputSystem::schema{0, {}};

namespace {

// For log text only: a value without a name must not stop the trace.
std::string button_name(Button button) {
  auto found = button_to_name.find(button);
  return found == button_to_name.end() ? std::string("<unknown>") : found->second;
}

std::string state_name(ButtonState state) {
  auto found = button_state_to_name.find(state);
  return found == button_state_to_name.end() ? std::string("<unknown>") : found->second;
}

// The list gets a weak reference, so the returned handle is the listener's one owner; a caller
// that drops it at once is never called back.
InputSystem::Handle keep(std::vector<std::weak_ptr<InputSystem::Listener>>& list, InputSystem::Listener listener) {
  auto handle = std::make_shared<InputSystem::Listener>(std::move(listener));
  list.push_back(handle);
  return handle;
}

// The list is copied first: a listener registered during a call is not called in this
// update, and the map may grow under the walk.
void call_all(const std::vector<std::weak_ptr<InputSystem::Listener>>& list, const Event& event) {
  const auto fixed = list;
  for (const auto& entry : fixed) {
    // The lock keeps the listener alive until it returns, even if the call lets go of its handle;
    // entries whose handle is gone are skipped.
    if (auto listener = entry.lock()) (*listener)(event);
  }
}

}  // namespace

InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

InputSystem::Handle InputSystem::listen_to_button(Button button, Listener listener) {
  auto found = button_listeners.find(button);
  if (found == button_listeners.end()) {
    log_trace(log_category(), "Creating button container for button {}", static_cast<int32_t>(button));
    found = button_listeners.emplace(button, std::vector<std::weak_ptr<Listener>>{}).first;
  }
  return keep(found->second, std::move(listener));
}

// Finds or makes the button's inner map, then the state's list in it, so only pairs that were
// asked for take an entry and update can skip the rest.
InputSystem::Handle InputSystem::listen_to_button_state(Button button, ButtonState state, Listener listener) {
  auto by_button = button_state_listeners.find(button);
  if (by_button == button_state_listeners.end()) {
    log_trace(log_category(), "Creating button state container for button {}", static_cast<int32_t>(button));
    by_button = button_state_listeners.emplace(button, std::map<ButtonState, std::vector<std::weak_ptr<Listener>>>{}).first;
  }
  auto by_state = by_button->second.find(state);
  if (by_state == by_button->second.end()) {
    log_trace(log_category(), "Creating button state container for state {}", static_cast<int32_t>(state));
    by_state = by_button->second.emplace(state, std::vector<std::weak_ptr<Listener>>{}).first;
  }
  return keep(by_state->second, std::move(listener));
}

InputSystem::Handle InputSystem::listen_to_axis(Axis axis, Listener listener) {
  auto found = axis_listeners.find(axis);
  if (found == axis_listeners.end()) {
    log_trace(log_category(), "Creating axis listener for axis {}", static_cast<int32_t>(axis));
    found = axis_listeners.emplace(axis, std::vector<std::weak_ptr<Listener>>{}).first;
  }
  return keep(found->second, std::move(listener));
}

void InputSystem::initialize() {
  // Needs only a window, so it comes before the check for an engine.
  if (auto window = Window::existing().lock()) install_key_translator(*window);
  if (Engine::existing().expired() || Engine::get_system<EventSystem>().expired()) return;
  // Kept in handles because the list holds it weakly; without that the listener would end with
  // this statement.
  handles.push_back(listen_to_button_state(Button::enter, ButtonState::PRESSED, [](const Event&) {
    if (auto input = Engine::get_system<InputSystem>().lock()) input->toggle_fullscreen();
  }));
}

// Runs from the Enter listener, after update has taken in all of its button events, so the Alt
// states read here are current.
void InputSystem::toggle_fullscreen() {
  auto window = Window::existing().lock();
  if (!window || !window->platform) return;
  PlatformWindow& platform = *window->platform;
  // Each held Alt switches once, so with both held the window ends where it began.
  for (Button alt : {Button::left_alt, Button::right_alt}) {
    // HELD means that Alt went down in an earlier update; an Alt whose press arrives together with
    // Enter is still PRESSED and switches nothing.
    auto held = button_states.find(alt);
    if (held == button_states.end() || held->second != ButtonState::HELD) continue;
    if (platform.state == WindowState::windowed) {
      platform.set_state(WindowState::fullscreen);
    } else if (platform.state == WindowState::fullscreen) {
      platform.set_state(WindowState::windowed);
    }
  }
}

void InputSystem::on_subscribe(std::shared_ptr<Object>) {}

void InputSystem::update(float) {
  changed_buttons_.clear();
  changed_axes_.clear();
  // Ages the states before new events are read, so a press taken in below stays PRESSED until the
  // next update. A key that goes down in update 5 and up in update 9 is PRESSED in 5, HELD from 6,
  // RELEASED in 9 and UP in 10, and its listeners are called in those four updates.
  for (auto& [button, state] : button_states) {
    if (state == ButtonState::PRESSED) {
      state = ButtonState::HELD;
      changed_buttons_.insert(button);
    } else if (state == ButtonState::RELEASED) {
      state = ButtonState::UP;
      changed_buttons_.insert(button);
    }
  }

  if (auto window = Window::existing().lock()) {
    process_events(*window, [this](const Event& event) { on_button_event(event); },
                   [this](const Event& event) { on_axis_event(event); });
  }

  // States and positions are already up to date here; without an engine or an event system only
  // the calls are left out.
  if (Engine::existing().expired() || Engine::get_system<EventSystem>().expired()) return;
  const std::shared_ptr<Object> sender = Engine::get_system<InputSystem>().lock();
  // Taken before the calls: a listener may feed the system more input.
  const std::set<Button> buttons = std::exchange(changed_buttons_, {});
  const std::set<Axis> axes = std::exchange(changed_axes_, {});

  // The set gives ascending button order, not order of arrival, and one turn per button, with the
  // state it has when its turn comes.
  for (Button button : buttons) {
    const ButtonState state = button_states[button];
    log_trace(log_category(), "Button Change: {} (state {})", button_name(button), state_name(state));
    const Event event(sender, std::make_shared<ButtonEventData>(button, state));
    if (auto found = button_listeners.find(button); found != button_listeners.end()) call_all(found->second, event);
    if (auto by_button = button_state_listeners.find(button); by_button != button_state_listeners.end()) {
      if (auto by_state = by_button->second.find(state); by_state != by_button->second.end()) {
        call_all(by_state->second, event);
      }
    }
  }
  for (Axis axis : axes) {
    // However many moves were queued, one event goes out, with the last position.
    const Vector2D position = axis_positions[axis];
    const Event event(sender, std::make_shared<AxisEventData>(axis, position.x, position.y));
    if (auto found = axis_listeners.find(axis); found != axis_listeners.end()) call_all(found->second, event);
  }
}

void InputSystem::on_button_event(const Event& event) {
  // The cast gives null for missing data and for data of another type; such an event is dropped.
  const auto* data = dynamic_cast<const ButtonEventData*>(event.data.get());
  if (!data) return;
  // A button met for the first time starts as UP, so its first press passes the checks below and a
  // lone release does not.
  auto entry = button_states.try_emplace(data->button, ButtonState::UP).first;
  const ButtonState current = entry->second;
  // Auto-repeat of a held key, and a release of a key never seen down, change nothing.
  if (current == ButtonState::HELD && data->state == ButtonState::PRESSED) return;
  if (current == ButtonState::UP && data->state == ButtonState::RELEASED) return;
  changed_buttons_.insert(data->button);
  entry->second = data->state;
}

void InputSystem::on_axis_event(const Event& event) {
  const auto* data = dynamic_cast<const AxisEventData*>(event.data.get());
  if (!data) return;
  // The window makes cursor positions only, so every axis event is the cursor's.
  changed_axes_.insert(Axis::cursor);
  axis_positions[Axis::cursor] = Vector2D(data->x, data->y);
}

}  // namespace Corvale
