#pragma once

#include "components/timed_effect.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/type.hpp"

#include <string>

namespace Corvale {

// Changes the opacity of the entity's sprite over a span of time.
class FadeComponent : public Type<Component, FadeComponent> {
 public:
  static constexpr const char* type_key_text = "fade";
  static const Schema schema;

  // The sprite's opacity at the time run so far.
  float current_alpha() const { return start_alpha + (end_alpha - start_alpha) * effect_fraction(elapsed, duration); }
  bool finished() const { return effect_finished(elapsed, duration); }

  bool is_active = false;
  // The activation ("on_extract", "on_unload") that sets is_active.
  std::string activate_event;
  float start_alpha = 0.0f;
  float end_alpha = 0.0f;
  Seconds duration{0.0f};
  // Back to 0 when the fade ends.
  Seconds elapsed{0.0f};
};

}  // namespace Corvale
