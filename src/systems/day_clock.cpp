#include "systems/day_clock.hpp"

#include "core/ecs/system.hpp"
#include "core/ecs/system_handle.hpp"
#include "core/graphics/graphics_hooks.hpp"

#include <cmath>
#include <memory>

namespace Corvale {

std::optional<float> current_day_value() {
  // The renderer asks every frame: a handle, not a name look-up.
  static SystemHandle day("day");
  std::shared_ptr<System> system = day.get();
  const auto* clock = dynamic_cast<const DayClock*>(system.get());
  if (!clock) return std::nullopt;
  return std::floor(static_cast<float>(clock->phase_changes()) * 0.25f) + clock->day_progress();
}

void install_day_value_hook() {
  auto& hook = graphics_hooks().day_value;
  if (!hook) hook = &current_day_value;
}

}  // namespace Corvale
