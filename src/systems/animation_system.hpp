#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvale {

class Entity;
class EventSystem;
class GameObject;

// Plays sprite-sheet animations: every active game object of the entity registry with
// an animation and a sprite sheet steps one frame (forward, or back when "reverse" is
// set) once its timer reaches the sheet's frame duration, raises "on_" + the names of
// the events of the frame it reaches, and, marked "deleteWhenDone", is removed once it
// is back on frame 0. Objects need not subscribe.
class AnimationSystem : public Type<System, AnimationSystem> {
 public:
  static constexpr const char* type_key_text = "animation";
  static const Schema schema;  // empty

  // The error that a sheet of no frames (or fewer) gives on every update.
  static constexpr const char* no_frames_message = "Spritesheet cannot have 0 frames. This is likely a data error.";

  void initialize() override {}
  void update(float step) override;
  void render() override {}
  void shutdown() override {}

  // Places a self-removing effect: a new game object under a fresh "CVID_" name made
  // from the entity archetype, moved by position (the archetype's own position is the
  // offset from it) and activated. An archetype that gives no transform leaves
  // nothing behind: the object is removed again with a warning.
  void spawn_effect(Vector2D position, const std::string& archetype);

  // The frame `step` frames on from `frame` in a sheet of `total_frames`, computed
  // wide and brought into 0 .. total_frames - 1 whatever frame holds; nothing for a
  // sheet of no frames (or a negative count).
  static std::optional<int32_t> step_frame(int32_t frame, int32_t total_frames, int32_t step);

  // Seconds since each object's last frame step. An entry is made on the object's
  // first animated visit; other systems may set an existing entry (the Mirel animation
  // sets it to 0 when it swaps a sheet). Entries of objects that are no longer filed
  // in the entity registry under their name are dropped at the end of the update, so
  // an object removed elsewhere is not kept alive here.
  std::map<std::shared_ptr<GameObject>, float> frame_timers;

 private:
  // One object of the registry walk; counts the timer entries it finds, and files the
  // object for deletion when its animation is done.
  void step_object(const std::shared_ptr<Entity>& entity, EventSystem& events, std::size_t& timers_seen,
                   std::vector<std::weak_ptr<GameObject>>& finished);
};

}  // namespace Corvale
