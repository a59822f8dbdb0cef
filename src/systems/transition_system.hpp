#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "systems/transition_types.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Corvale {

struct Event;
class GameObject;

// Changes the screen from one composition of scenes to another: the leaving scenes
// slide to the interstitial's position (through the movement system), the overlay
// "overlay_solid" fades in, at the middle step the leaving scenes go and the arriving
// ones come in from the interstitial's position while the overlay fades out; events
// announce each step:
//   start   "on_exit_transition", "on_exit_" + from
//   middle  "on_interstitial", "on_interstitial_" + from + "_" + to
//   end     "on_arrive_transition", "on_arrive_" + to
// It also plays the fade, scale and translate effects of its subscribers: those bound
// to "on_extract" start when their scene is brought in, those bound to "on_unload"
// when it is taken out, and every running one advances by the real (unscaled) step.
class TransitionSystem : public Type<System, TransitionSystem> {
 public:
  static constexpr const char* type_key_text = "transition";
  static const Schema schema;  // empty

  using Duration = std::chrono::duration<float>;
  using Call = std::function<void()>;

  static constexpr const char* overlay_name = "overlay_solid";
  static constexpr const char* extract_activation = "on_extract";
  static constexpr const char* unload_activation = "on_unload";
  // A slide given no usable length (0, negative, not a number, endless) lasts this
  // long instead: it ends at the next update and reports its end like any other.
  static constexpr float shortest_slide = 0.001f;

  void initialize() override;
  // Advances the running effects of the subscribers by the engine's real step.
  void update(float step) override;
  void render() override {}
  void shutdown() override {}

  // Starts a transition and reports whether it did. Refused, with nothing done at all,
  // while a scene named on either side is still sliding in a transition under way,
  // when none of the named scenes exists, or without the engine, the event system or
  // the movement system. The duration is that of the exit slides; `on_interstitial`
  // is called at the middle step and `on_arrive` at the end (either may be empty).
  // A duration, or an interstitial arrival time, of 0 or less or not finite is taken
  // as immediate (shortest_slide), so the transition still runs to its end.
  bool transition(const Composition& from, const Composition& to, const Interstitial& interstitial,
                  Duration duration, const Call& on_interstitial = {}, const Call& on_arrive = {});

  // Makes the scene active at once and starts its "on_extract" effects at once (delay
  // 0 or less) or after the delay in scaled time.
  void activate_scene(const std::string& scene, bool unused = false, Duration delay = Duration(0.0f));
  // Starts the scene's "on_unload" effects at once and makes the scene inactive at
  // once (delay 0 or less) or after the delay in scaled time.
  void deactivate_scene(const std::string& scene, bool unused = false, Duration delay = Duration(0.0f));
  // Starts the effects bound to "on_extract" (or "on_unload") of every subscriber
  // that belongs to the scene.
  void extract_scene(const std::string& scene);
  void unload_scene(const std::string& scene);
  // Sets is_active on each of the object's translate, fade and scale components whose
  // activate_event is the activation; a running effect goes on, elapsed is kept.
  static void activate_components(GameObject& object, const std::string& activation);

  // Whether a transition is under way: from an accepted transition() until its end
  // step (or its middle step, when nothing arrives), or until reset(). The UI system
  // locks its buttons on this.
  bool is_running() const { return !groups.empty(); }
  // Whether the scene is still sliding in a transition under way, which refuses any
  // new transition that names it.
  bool is_pending(const std::string& scene) const;
  // Forgets every transition under way, for the game flow when it drops the engine's
  // timers and deferred calls (quitting to the title): no scene stays pending, and
  // the deferred call and overlay timer of a dropped transition do nothing.
  void reset();

  // The transitions under way; each is dropped once it is finished.
  std::set<std::shared_ptr<TransitionGroup>> groups;

 private:
  void on_movement_finished(const Event& event);
};

}  // namespace Corvale
