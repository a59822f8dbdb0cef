#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/reflection/schema.hpp"
#include "game/systems/corner_places.hpp"
#include "game/systems/garden_grid.hpp"
#include "utility/enums.hpp"
#include "utility/vector2d.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace Corvale {
class GameObject;
}

namespace Corvale::game {

class GardenComponent;

// The garden's soil tiles by quadrant and by place within the quadrant.
using TileMap = std::map<Corner, std::map<Corner, std::shared_ptr<GameObject>>>;

// Runs the garden: builds the grid of tiles when the garden object subscribes, dries
// the soil, evaluates the special patterns, makes the hovered tile pulse, answers
// clicks in the quadrant where Mirel stands, waters that quadrant, and resets.
class GardenSystem : public Type<System, GardenSystem> {
 public:
  static constexpr const char* type_key_text = "garden";
  // "drying_rate", "pumpy_places", "rain_locations".
  static const Schema schema;

  // The entity archetype of a tile and the prefix of the tiles' names.
  static constexpr const char* tile_archetype = "plant";
  static constexpr const char* tile_prefix = "plant_";
  // The owner of the engine timers of a game in the garden (sowing, harvests, watering,
  // spells, the big pumpkins, the start of the game): leaving the garden drops them,
  // and nothing else (achievements, seeds flying to the inventory, the settings).
  static constexpr const char* timer_owner = "garden";

  // A scaled engine timer of the garden; `on_drop` gives back what its step had taken
  // when the garden is left first.
  static void add_timer(float seconds, std::function<void()> call, std::function<void()> on_drop = {});

  void initialize() override;
  void update(float step) override;
  void render() override {}
  void shutdown() override {}
  void on_subscribe(std::shared_ptr<Object> object) override;

  // The cell (column, row) under a position, or (-1, -1).
  static std::pair<int32_t, int32_t> tile_at(const std::shared_ptr<GardenComponent>& garden, Vector2D position);
  // Empties the garden (removing the big pumpkins) and, in the tutorial, plants the
  // tutorial seeds.
  void reset_garden();
  // The rain cloud and five watering steps on the active quadrant.
  void water_active_corner();
  // Shows the planted tiles of a quadrant again and harvests every tile of it.
  void harvest_quadrant(Corner quadrant);
  // The tile filed under (quadrant, place), or empty; never adds an entry.
  std::shared_ptr<GameObject> tile_in(Corner quadrant, Corner place) const;

  CornerPlaces pumpy_places;
  TileMap tiles;
  bool tutorial = true;
  Corner active_corner = Corner::unknown;
  float drying_rate = 0.0f;
  CornerPlaces rain_locations;

 private:
  void on_tile_clicked(const std::shared_ptr<GameObject>& tile);
  void build_grid(const std::shared_ptr<GameObject>& garden_object, const GardenComponent& garden);
  void pattern_pass();
  void hover_pulse();

  friend struct GardenListeners;
};

// A name the garden's start-up removes: "plant_" followed by one or more digits only.
bool is_tile_name(const std::string& name);

// Installs, once, what the layers below read of the garden: the cursor's garden hint
// (and the particle waves' payload readers once the particle system offers a hook).
// The game's registration list calls it at start-up.
void install_garden_hooks();

}  // namespace Corvale::game
