#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/event.hpp"
#include "core/reflection/schema.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Corvale {

// Takes the window's queued button and axis events once per update, keeps every
// button's state (a press is PRESSED for one update, then HELD; a release RELEASED,
// then UP) and every axis's last position, and calls the listeners directly.
class InputSystem : public Type<System, InputSystem> {
 public:
  static constexpr const char* type_key_text = "input";
  static const Schema schema;

  using Listener = std::function<void(const Event&)>;
  // The listener lives as long as this handle does.
  using Handle = std::shared_ptr<Listener>;

  InputSystem();
  ~InputSystem() override;

  // Called for every state the button reaches.
  Handle listen_to_button(Button button, Listener listener);
  // Called when the button reaches that state.
  Handle listen_to_button_state(Button button, ButtonState state, Listener listener);
  // Called for every change of the axis.
  Handle listen_to_axis(Axis axis, Listener listener);

  // Registers the Alt+Enter switch between windowed and full screen.
  void initialize() override;
  void update(float step) override;
  void render() override {}
  void shutdown() override {}
  // A subscriber is always a game object; nothing here follows from one.
  void on_subscribe(std::shared_ptr<Object> object) override;

  std::map<Button, ButtonState> button_states;
  std::map<Axis, Vector2D> axis_positions;
  std::map<Button, std::vector<std::weak_ptr<Listener>>> button_listeners;
  std::map<Button, std::map<ButtonState, std::vector<std::weak_ptr<Listener>>>> button_state_listeners;
  std::map<Axis, std::vector<std::weak_ptr<Listener>>> axis_listeners;

 private:
  void on_button_event(const Event& event);
  void on_axis_event(const Event& event);
  void toggle_fullscreen();

  // Only during an update: what changed in it.
  std::set<Button> changed_buttons_;
  std::set<Axis> changed_axes_;
};

}  // namespace Corvale
