#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/debug_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/inventory_system.hpp"
#include "game/systems/plant_seed_event_data.hpp"
#include "game/systems/plant_system.hpp"

#include <memory>
#include <string>

// Each cheat is reached only through the debug system's guard, which checks the mode;
// every look-up that fails skips the cheat silently.
namespace Corvale::game::cheats {

namespace {

// The entities the tutorial keeps hidden until it has taught them.
constexpr const char* tutorial_reveals[] = {"inventory", "water_button"};
// The harvest count from which the garden treats the tutorial as done.
constexpr int32_t tutorial_harvests = 3;

void water(const std::shared_ptr<GameObject>& tile) {
  if (auto dirt = tile ? tile->get_component<DirtComponent>() : nullptr) dirt->hydration = 1.0f;
}

// A garden timer, so a paused game holds the sowing too, and leaving the garden drops it.
void sow_later(float delay, std::shared_ptr<PlantSystem> plants, std::shared_ptr<GameObject> tile,
               const std::string& plant_type) {
  GardenSystem::add_timer(delay, [plants, tile, plant_type] {
    if (!tile) return;
    plants->place_seed(tile, plant_type, true);
    water(tile);
  });
}

}  // namespace

void seeds(const Event& event) {
  auto events = Engine::get_system<EventSystem>().lock();
  auto inventory = Engine::get_system<InventorySystem>().lock();
  if (!events || !inventory) return;
  // Every type held, also at 0: the flight itself adds the seed when it lands.
  for (const auto& [plant_type, count] : inventory->quantities) {
    (void)count;
    events->trigger("on_spawn_plant_seed", Event(event.sender, std::make_shared<PlantSeedEventData>(plant_type)));
  }
}

void skip_tutorial(const Event&) {
  auto plants = Engine::get_system<PlantSystem>().lock();
  if (!plants) return;
  plants->harvest_count = tutorial_harvests;
  auto engine = Engine::existing().lock();
  if (!engine) return;
  for (const char* name : tutorial_reveals) {
    auto entity = engine->get_entity(name).lock();
    if (!entity || entity->active) continue;
    entity->active = true;
    entity->on_activity_change();
  }
}

void water_all(const Event&) {
  auto garden = Engine::get_system<GardenSystem>().lock();
  if (!garden) return;
  for (const auto& [quadrant, places] : garden->tiles) {
    for (const auto& [place, tile] : places) water(tile);
  }
}

void reset_game(const Event&) {
  auto day = Engine::get_system<DaySystem>().lock();
  auto garden = Engine::get_system<GardenSystem>().lock();
  if (!day || !garden) return;
  day->set_progress(0.0f);
  garden->reset_garden();
}

void harvest(const Event&) {
  auto garden = Engine::get_system<GardenSystem>().lock();
  auto plants = Engine::get_system<PlantSystem>().lock();
  if (!garden || !plants) return;
  for (const auto& [quadrant, places] : garden->tiles) {
    for (const auto& [place, tile] : places) {
      auto plant = tile ? tile->get_component<PlantComponent>() : nullptr;
      if (!plant) continue;
      // The big pumpkin's tiles belong to its own harvest.
      if (plant->ensorcellated && plant->plant_name == pumpkin) continue;
      if (plant->at_last_stage()) plants->harvest(tile);
    }
  }
}

void sow_everywhere(const std::string& plant_type) {
  auto engine = Engine::existing().lock();
  auto plants = Engine::get_system<PlantSystem>().lock();
  auto garden = Engine::get_system<GardenSystem>().lock();
  if (!engine || !plants || !garden) return;
  float delay = 0.0f;
  // Every subscriber takes its turn, sowable or not, so the gaps show in the timing.
  garden->for_each_object([&](std::shared_ptr<Object> object) {
    sow_later(delay, plants, std::dynamic_pointer_cast<GameObject>(object), plant_type);
    delay += sowing_interval;
  });
}

void sow_pattern(const std::string& plant_type, bool outermost) {
  auto engine = Engine::existing().lock();
  auto plants = Engine::get_system<PlantSystem>().lock();
  auto garden = Engine::get_system<GardenSystem>().lock();
  if (!engine || !plants || !garden) return;
  const auto chosen = [outermost](Corner quadrant, Corner place) {
    Corner wanted = Corner::unknown;
    switch (quadrant) {
      case Corner::cornerNorth: wanted = outermost ? Corner::cornerNorth : Corner::cornerSouth; break;
      case Corner::cornerSouth: wanted = outermost ? Corner::cornerSouth : Corner::cornerNorth; break;
      case Corner::cornerEast: wanted = outermost ? Corner::cornerEast : Corner::cornerWest; break;
      case Corner::cornerWest: wanted = outermost ? Corner::cornerWest : Corner::cornerEast; break;
      default: return false;
    }
    return place == wanted;
  };
  float delay = 0.0f;
  for (const auto& [quadrant, places] : garden->tiles) {
    for (const auto& [place, tile] : places) {
      if (!chosen(quadrant, place)) continue;
      sow_later(delay, plants, tile, plant_type);
      delay += sowing_interval;
    }
  }
}

}  // namespace Corvale::game::cheats
