/*
 * Steps a scene's shake over time: trauma moves linearly to its target while the noise coordinate
 * runs on separately.
 */
#include "components/shake_component.hpp"

#include "core/reflection/binding.hpp"

#include <algorithm>

namespace Corvale {

const Schema ShakeComponent::schema{3, {
    bind<&ShakeComponent::trauma>("trauma"),
    bind<&ShakeComponent::frequency>("frequency"),
    bind<&ShakeComponent::decay_rate>("decay_rate"),
    bind<&ShakeComponent::target>("target"),
    bind<&ShakeComponent::decay>("decay"),
    bind<&ShakeComponent::radius>("radius"),
}};

void ShakeComponent::advance(float step) {
  if (decay) {
    // At the target itself the direction is +1; a positive step then overshoots and the next test
    // puts trauma back.
    const float direction = trauma > target ? -1.0f : 1.0f;
    trauma += direction * decay_rate * step;
    if ((direction > 0.0f && trauma > target) || (direction < 0.0f && trauma < target)) trauma = target;
    // A target outside the range is never reached: with target 1.5, trauma stops at 1.
    trauma = std::clamp(trauma, 0.0f, 1.0f);
  }
  seed += frequency * step;
}

}  // namespace Corvale
