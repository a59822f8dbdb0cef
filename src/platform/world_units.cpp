/*
 * Maps client-area pixels to world coordinates, dividing both axes by the height so that units
 * stay square.
 */
#include "platform/world_units.hpp"

namespace Corvale {

std::optional<Vector2D> pixel_to_world(double px, double py, float width, float height) {
  if (!(height > 0.0f)) return std::nullopt;
  const double w = width;
  const double h = height;
  // In an 800 by 600 area, pixel (700, 150) becomes (0.5, 0.25).
  return Vector2D{static_cast<float>((px - 0.5 * w) / h), static_cast<float>(-(py / h - 0.5))};
}

}  // namespace Corvale
