#pragma once

#include "core/event.hpp"
#include "utility/enums.hpp"

namespace Corvale {

// One position of an axis in world units; the window makes only cursor positions.
class AxisEventData : public EventData {
 public:
  AxisEventData() = default;
  AxisEventData(Axis axis_, float x_, float y_) : axis(axis_), x(x_), y(y_) {}

  Axis axis = Axis::unknown;
  float x = 0.0f;
  float y = 0.0f;
};

}  // namespace Corvale
