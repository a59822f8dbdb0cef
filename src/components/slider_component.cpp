/*
 * Turns a slider's value into the place where its knob stands, working out each axis separately.
 */
#include "components/slider_component.hpp"

#include "core/reflection/binding.hpp"

#include <algorithm>
#include <cmath>

namespace Corvale {

const Schema SliderComponent::schema{3, {
    bind<&SliderComponent::range>("range"),
    bind<&SliderComponent::axis>("axis"),
}};

namespace {
float knob_offset(float range, float value) {
  // A negative range reverses the knob's direction; std::clamp still needs its lower bound first,
  // hence the absolute value.
  const float limit = std::fabs(range);
  // Range 0.4 and value 0.75 give 0.4 × 0.5 = 0.2.
  return std::clamp(range * (2.0f * value - 1.0f), -limit, limit);
}
}  // namespace

Vector2D SliderComponent::knob_position() const {
  return origin + Vector2D{knob_offset(range.x, value.x), knob_offset(range.y, value.y)};
}

}  // namespace Corvale
