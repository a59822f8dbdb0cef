#pragma once

#include "components/timed_effect.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"
#include "utility/vector2d.hpp"

#include <string>

namespace Corvale {

// Moves the entity's transform along a straight path over a span of time.
class TranslateComponent : public Type<Component, TranslateComponent> {
 public:
  static constexpr const char* type_key_text = "translate";
  static const Schema schema;

  // Completes a partly given move from the keys the data holds: the path from the
  // two ends, the duration, the missing end.
  void on_extract(const json::Value& value) override;

  // The position at the time run so far.
  Vector2D current_position() const { return start_pos + path * effect_fraction(elapsed, duration); }
  bool finished() const { return effect_finished(elapsed, duration); }

  bool is_active = false;
  std::string activate_event;
  // Displacement over the whole move.
  Vector2D path;
  Seconds duration{0.0f};
  Vector2D start_pos;
  // Where the move ends, also when the path disagrees.
  Vector2D end_pos;
  Seconds elapsed{0.0f};
};

}  // namespace Corvale
