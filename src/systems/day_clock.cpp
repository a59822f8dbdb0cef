#include "systems/day_clock.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/system.hpp"
#include "core/graphics/graphics_hooks.hpp"

#include <cmath>
#include <memory>

namespace Corvale {

std::optional<float> current_day_value() {
  std::shared_ptr<System> system = lookup::system("day");
  const auto* clock = dynamic_cast<const DayClock*>(system.get());
  if (!clock) return std::nullopt;
  return std::floor(static_cast<float>(clock->phase_changes()) * 0.25f) + clock->day_progress();
}

void install_day_value_hook() {
  auto& hook = graphics_hooks().day_value;
  if (!hook) hook = &current_day_value;
}

}  // namespace Corvale
