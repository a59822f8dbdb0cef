#pragma once

#include "core/event.hpp"

#include <memory>
#include <utility>

namespace Corvale {

class GameObject;

// The payload of "on_movement_finished" when a chase ends: the game object that was
// reached. The arriving object is the event's sender. Scene slides send the event
// with the scene as sender and no payload.
class MovementEventData : public EventData {
 public:
  MovementEventData() = default;
  explicit MovementEventData(std::shared_ptr<GameObject> reached) : target(std::move(reached)) {}

  std::shared_ptr<GameObject> target;
};

}  // namespace Corvale
