#pragma once

#include "core/event.hpp"

#include <string>
#include <utility>

namespace Corvale::game {

// The payload of the seed events ("on_spawn_plant_seed", "on_seed_spawn",
// "on_seed_collect"): the plant type of one seed.
class PlantSeedEventData : public EventData {
 public:
  PlantSeedEventData() = default;
  explicit PlantSeedEventData(std::string plant_type_) : plant_type(std::move(plant_type_)) {}

  std::string plant_type;
};

}  // namespace Corvale::game
