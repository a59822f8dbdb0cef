#pragma once

#include "core/event.hpp"
#include "utility/vector2d.hpp"

namespace Corvale {

// The payload of every cursor event: where the cursor was (world units) in the update
// that raised it. The object concerned is the event's sender.
class CursorEventData : public EventData {
 public:
  CursorEventData() = default;
  explicit CursorEventData(Vector2D position_) : position(position_) {}

  Vector2D position;
};

}  // namespace Corvale
