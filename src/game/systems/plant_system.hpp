#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {
class GameObject;
}

namespace Corvale::game {

class PlantComponent;

// The life of every plant: the plant types' definitions, growth stage by stage while
// the soil is wet enough, the starfruit's night rule, the mythical and sparkle pings,
// sowing (place_seed) and harvesting with their counters, effects and events.
class PlantSystem : public Type<System, PlantSystem> {
 public:
  static constexpr const char* type_key_text = "plant";
  // "hydration_indicator", "plant_archetypes", "total_harvested", "total_planted".
  static const Schema schema;

  // Steady-clock nanoseconds between two pings of one tile.
  static constexpr int64_t ping_interval_ns = 2'000'000'000;
  // The stage age a starfruit near maturity is given at night.
  static constexpr float night_age = 5.0f;

  void initialize() override;
  void update(float step) override;
  void render() override {}
  void shutdown() override {}

  // Copies the type's definition into the tile's plant and shows its first stage;
  // with announce, the "poof", the counters and "on_seed_plant". A type without a
  // definition is logged as an error and changes nothing.
  void place_seed(const std::shared_ptr<GameObject>& tile, const std::string& type, bool announce);
  // Whether place_seed would plant the type on the tile: a definition, and an empty
  // tile with dirt, a plant and a sprite sheet. Sowing asks first, so that no seed is
  // taken for nothing.
  bool can_place_seed(const std::shared_ptr<GameObject>& tile, const std::string& type) const;
  // Empties the tile; a mature plant is counted, announced and paid for.
  void harvest(const std::shared_ptr<GameObject>& tile);

  std::map<std::string, std::shared_ptr<PlantComponent>> definitions;
  std::map<std::string, int32_t> total_planted;
  std::map<std::string, int32_t> total_harvested;
  int32_t harvest_count = 0;
  std::vector<std::string> plant_archetypes;
  std::map<std::string, int64_t> last_mythicality;
  std::map<std::string, int64_t> last_sparkles;
  float hydration_indicator = 0.0f;

 private:
  void grow(const std::shared_ptr<GameObject>& tile, PlantComponent& plant, float hydration, float step);
  void night_rule(const std::shared_ptr<GameObject>& tile, PlantComponent& plant);
};

// Shows the plant's current stage on the tile's sprite sheet (hidden past the list).
void show_stage(const std::shared_ptr<GameObject>& tile, const PlantComponent& plant);

}  // namespace Corvale::game
