#pragma once

#include "core/event.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>

namespace Corvale {

// The payload of every cursor event: where the cursor was (world units) in the update
// that raised it, and which press of the left button it belongs to (counted from 1
// since the cursor system started; the press, drag, drop and click of one press share
// it). The object concerned is the event's sender.
class CursorEventData : public EventData {
 public:
  CursorEventData() = default;
  explicit CursorEventData(Vector2D position_, uint64_t press_ = 0) : position(position_), press(press_) {}

  Vector2D position;
  uint64_t press = 0;
};

}  // namespace Corvale
