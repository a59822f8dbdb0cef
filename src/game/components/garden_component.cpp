/*
 * Ties the garden grid's fields to their data keys and, once they are read, warns about a scale or
 * spread of 0. It only warns: the values stay as the data gave them.
 */
#include "game/components/garden_component.hpp"

#include "core/reflection/binding.hpp"
#include "utility/data_warning.hpp"
#include "utility/json.hpp"

namespace Corvale::game {

const Schema GardenComponent::schema{3, {
    bind<&GardenComponent::rows>("rows"),
    bind<&GardenComponent::columns>("columns"),
    bind<&GardenComponent::scale>("scale"),
    bind<&GardenComponent::offset>("offset"),
    bind<&GardenComponent::spread>("spread"),
}};

}  // namespace Corvale::game

namespace Corvale::game {

void GardenComponent::on_extract(const json::Value&) {
  // A grid without rows or columns has no tiles to misplace, so its zero steps pass unmentioned.
  if (rows <= 0 || columns <= 0) return;
  const char* consequence = "every tile stands on one point and no tile of the garden can be clicked";
  if (scale == 0.0f) warn_data(json::source_file(), name, "scale", "a scale of 0 leaves no room between tiles", consequence);
  if (spread.x == 0.0f || spread.y == 0.0f) {
    warn_data(json::source_file(), name, "spread", "a spread of 0 leaves no room between tiles", consequence);
  }
}

}  // namespace Corvale::game
