#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "utility/vector2d.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Corvale {

class GameObject;

// Moves things by time, and announces the end of each move with
// "on_movement_finished" (movement_finished_event):
// - scene slides: a scene's camera offset eased with smoothstep from where it was to
//   a target over a duration of real time (the unscaled step), so slides finish while
//   the game is paused; the event's sender is the scene, with no payload;
// - chases: every subscribed game object whose movement target component names a
//   subscribed game object walks to it at "initialMoveSpeed" (scaled time) and snaps
//   onto it; the event's sender is the mover, with a MovementEventData naming the
//   object reached, and "targetPosition" is cleared.
// F2 toggles a debug drawing of the subscribers and chase lines while the game's debug
// mode (the "debug" system's DebugSwitch) is on.
class MovementSystem : public Type<System, MovementSystem> {
 public:
  static constexpr const char* type_key_text = "movement";
  static const Schema schema;  // empty

  static constexpr const char* movement_finished_event = "on_movement_finished";
  // The debug drawing's marker around each subscriber, in world units.
  static constexpr float debug_marker_size = 0.03f;

  void initialize() override;
  void update(float step) override;
  void render() override;
  void shutdown() override {}

  // Starts sliding the scene's camera offset by `offset` over `duration` seconds of
  // real time, from where the scene is now (a slide of that scene under way is
  // replaced, so only the new one raises the event). A duration of exactly 0 shifts
  // the scene at once, cancels its slide and raises no event. A negative or not
  // finite duration is taken as immediate too, but does raise the event (queued), so
  // a caller waiting for it is not left waiting. No scene of that name: nothing.
  void move_scene(const std::string& scene, Vector2D offset, float duration);
  // Whether the scene has a slide under way.
  bool is_moving(const std::string& scene) const { return move_targets.count(scene) != 0; }

  // Starts a chase: sets the mover's "targetPosition" to the target's name and, when
  // speed is given (not negative), its "initialMoveSpeed". Both must be subscribed to
  // this system for the chase to run. False when the mover has no movement target
  // component. Setting the component's members directly does the same.
  static bool chase(GameObject& mover, const std::string& target, float speed = -1.0f);

  bool debug_draw = false;
  // Per scene name: the camera offset at the start of the slide, its end, the real
  // seconds run and the length. A scene is sliding exactly while it is in move_targets.
  std::map<std::string, Vector2D> move_starts;
  std::map<std::string, Vector2D> move_targets;
  std::map<std::string, float> move_elapsed;
  std::map<std::string, float> move_durations;

 private:
  void update_slides(float real_step, class EventSystem& events);
  void update_chases(float step, class EventSystem& events);
  void forget_slide(const std::string& scene);

  // Movers whose position, target or step was not finite, warned about once until
  // their chase is sound again.
  std::set<std::string> unsound_chases_;
};

}  // namespace Corvale
