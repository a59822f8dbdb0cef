#pragma once

#include "utility/vector2d.hpp"

#include <optional>

namespace Corvale {

// A pixel position in the client area (origin top left, y down) in world units: the
// client height spans 1.0, the origin is at its centre and y grows upwards. Nothing
// for a client area without height, where there is no world to point at.
std::optional<Vector2D> pixel_to_world(double px, double py, float width, float height);

}  // namespace Corvale
