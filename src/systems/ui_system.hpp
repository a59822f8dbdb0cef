#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/event.hpp"
#include "core/reflection/schema.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvale {

class GameObject;
class TransitionSystem;

// Buttons and sliders. A button (a game object with an action component) answers its
// bound key and, with a collider, the cursor: its cursor events come back as UI events
// ("on_ui_press", "on_ui_click", ...), a press or its key raises "on_" + its action
// while no scene transition runs, and hovering shows its hover pictures. A slider (a
// slider component and a transform, no action) is dragged with the cursor within its
// range and announces every move as "on_slider".
class UISystem : public Type<System, UISystem> {
 public:
  static constexpr const char* type_key_text = "ui";
  static const Schema schema;

  using Handles = std::vector<std::shared_ptr<void>>;

  // Queues the event under the name when the engine and the event system exist.
  static void trigger(const std::string& name, const Event& event);

  // Stores the value in the object's slider component and places its knob: per axis
  // origin + range × (2v − 1), kept within the range; an axis of range 0 stays on the
  // origin. Before the slider's first subscription has taken its origin only the value
  // is stored: that subscription places the knob. An axis whose value is no finite
  // number keeps its old value. The audio system calls this when it restores a stored
  // parameter into a slider.
  static void set_slider_value(GameObject& object, Vector2D value);

  // Whether a press on the button, or its key, is refused now. While the transition
  // system exists, it answers: locked exactly while a transition is under way (so a
  // transition that ends without "on_arrive_transition", or one of two still running,
  // is read right); without it, the button's lock flag that the transition events
  // set and clear.
  bool presses_locked(const GameObject& button);
  // Whether the button takes a press, or its key, now: switched on and not locked.
  bool takes_presses(const GameObject& button);
  // Whether the button that raised an action would still raise it now: it is switched
  // on and its presses are not locked. An action is queued when its button is pressed
  // and reaches its listeners after what was queued before it, so the screen may have
  // changed in between (the game ended in that very frame). An action that no button
  // raised acts.
  bool still_live(const Event& action);
  // Whether a button took that press of the cursor (the number its cursor events
  // carry) and raised its action: what lies under the button does not get it too.
  bool took_press(uint64_t press) const { return press != 0 && press == taken_press_; }

  void initialize() override;
  void update(float step) override;
  void render() override {}
  void shutdown() override {}
  void on_subscribe(std::shared_ptr<Object> object) override;
  void on_unsubscribe(std::shared_ptr<Object> object) override;

  // The sliders being dragged; holding them keeps them alive while dragged.
  std::set<std::shared_ptr<GameObject>> dragged_sliders;
  // Category, then object name: the listener handles of every object served.
  std::map<std::string, std::map<std::string, Handles>> subscriptions;

 private:
  void set_up_button(const std::shared_ptr<GameObject>& object, Handles& handles);
  // The transition system, found by its type key when first needed and kept.
  std::shared_ptr<TransitionSystem> transition_system();

  std::weak_ptr<TransitionSystem> transition_;
  // The latest press that a button took.
  uint64_t taken_press_ = 0;
};

}  // namespace Corvale
