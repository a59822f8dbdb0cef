#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Corvale::game {

// The player's seeds: how many of each plant type, which type is selected for sowing
// (shown on the cursor), the seeds a harvest sends flying to the inventory and the
// counters and button dimming of every type.
class InventorySystem : public Type<System, InventorySystem> {
 public:
  static constexpr const char* type_key_text = "inventory";
  // "quantities".
  static const Schema schema;

  // The random seeds of a special harvest, each drawn with probability 1/8.
  static const std::array<const char*, 8> random_seed_table;

  void initialize() override;
  void update(float step) override;
  void render() override {}
  void shutdown() override {}

  // Selects a type that has seeds (more than 0), dropping an earlier selection first.
  void select_seed(const std::string& type);
  void clear_selection();
  // Seeds of its own plant that a harvest drops: 0 for the tutorial's first two
  // harvests, else 3 in the first half of each game second and 2 in the second.
  int32_t seeds_per_harvest() const;
  // The quantity of a type; 0 for a type not held. Adds no entry.
  int32_t quantity(const std::string& type) const;

  std::map<std::string, int32_t> quantities;
  std::string selected;

  // The seed of each harvest's random generator: the random device's, or the clock's
  // where the device fails. Tests may replace it.
  static std::function<uint32_t()>& seed_source();
};

}  // namespace Corvale::game
