#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <map>
#include <memory>
#include <string>

namespace Corvale {
struct Event;
class GameObject;
}  // namespace Corvale

namespace Corvale::game {

// Walks Mirel between the garden's corners. Each entry of "mappings" makes the event
// "on_" + key a request to walk to its corner; only the two corners beside the active
// one are accepted. The movement system carries her there; on the way the garden's
// active corner switches to the target once she is strictly nearer to it than to the
// corner she left (with "on_mirel_enter_" + north/south/east/west), and on arrival she
// becomes "idle". Her position and target at initialization are restored by every
// "on_reset_garden". F2 in debug mode draws the subscribers.
class MirelMovementSystem : public Type<System, MirelMovementSystem> {
 public:
  static constexpr const char* type_key_text = "mirel_movement";
  // "mappings".
  static const Schema schema;

  static constexpr float debug_marker_size = 0.03f;
  // Drawing depths of Mirel's sheet: in front of the north row, or of the whole garden.
  static constexpr int32_t north_depth = 1;
  static constexpr int32_t south_depth = 4;

  void initialize() override;
  void update(float step) override;
  void render() override;
  void shutdown() override {}

  // A corner button's request to walk to the corner.
  void request_corner(Corner target);
  // Mirel reached the object; acts on events from "mirel" with a MovementEventData.
  void arrive(const Event& event);
  void reset();

  bool debug_draw = false;
  std::map<std::string, Corner> mappings;
  std::string start_target;
  Vector2D start_position;

 private:
  // When Mirel already stands where her target is, the movement system never reports
  // an arrival: report it now, through the queue, so the arrival sees her "walking".
  void arrive_if_there(GameObject& mirel);
};

// The event raised when the active corner switches to the corner during a walk; empty
// for "unknown".
const char* mirel_enter_event(Corner corner);

}  // namespace Corvale::game
