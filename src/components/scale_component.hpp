#pragma once

#include "components/timed_effect.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"

#include <string>

namespace Corvale {

// Changes the size of the entity's sprite, both axes alike, over a span of time.
class ScaleComponent : public Type<Component, ScaleComponent> {
 public:
  static constexpr const char* type_key_text = "scale";
  static const Schema schema;

  // The sprite's size on both axes at the time run so far.
  float current_scale() const { return start_scale + (end_scale - start_scale) * effect_fraction(elapsed, duration); }
  bool finished() const { return effect_finished(elapsed, duration); }

  bool is_active = false;
  std::string activate_event;
  float start_scale = 0.0f;
  float end_scale = 0.0f;
  Seconds duration{0.0f};
  Seconds elapsed{0.0f};
};

}  // namespace Corvale
