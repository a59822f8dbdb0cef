#pragma once

#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/enums.hpp"

#include <cstdint>

namespace Corvale::game {

// The soil of one garden tile: whether something grows on it, how wet it is and where
// it lies (its quadrant and its place within the quadrant). The garden system builds
// and files the tiles; column, row and hovered are run-time state and never saved.
class DirtComponent : public Type<Component, DirtComponent> {
 public:
  static constexpr const char* type_key_text = "dirt";
  // "corner", "hydration", "planted", "quadrant".
  static const Schema schema;

  bool planted = false;
  // Falls by the garden's drying rate, never below 0; each watering step adds 0.2.
  float hydration = 0.0f;
  Corner quadrant = Corner::unknown;
  // The tile's place within its quadrant.
  Corner corner = Corner::unknown;
  int32_t column = 0;
  int32_t row = 0;
  // The cursor rests on this tile inside the active quadrant: the tile pulses.
  bool hovered = false;
};

}  // namespace Corvale::game
