/*
 * Supplies the functions through which the cursor and the particle waves learn about the garden
 * without knowing its types. The cursor's pair works through DirtComponent::hovered: one function
 * clears the marks, the other marks the tile under the cursor and switches the harvest icon. The
 * particle readers pull single values out of event payloads and entities. install_garden_hooks
 * stores them all in the lower layers' hook tables.
 */
#include "game/components/dirt_component.hpp"
#include "game/components/garden_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/plant_seed_event_data.hpp"
#include "game/systems/special_patterns.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/object_handle.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "systems/cursor_system.hpp"
#include "systems/particle_waves.hpp"

namespace Corvale::game {

namespace {

bool scene_active(const std::shared_ptr<Scene>& scene) { return scene && scene->is_active_in_hierarchy(); }

// The cursor asks for these on every update: handles, not name look-ups.
std::shared_ptr<Scene> garden_scene() {
  static TypedHandle<Scene> handle("entity", "level_garden");
  return handle.get();
}
std::shared_ptr<Scene> garden_ui_scene() {
  static TypedHandle<Scene> handle("entity", "level_garden_ui");
  return handle.get();
}
std::shared_ptr<Entity> center_grid() {
  static TypedHandle<Entity> handle("entity", "center_grid");
  return handle.get();
}

std::shared_ptr<GardenSystem> garden_system() {
  if (Engine::existing().expired()) return nullptr;
  return Engine::get_system<GardenSystem>().lock();
}

// While the garden scene is shown, no tile is hovered until the hint marks one.
void clear_tile_marks() {
  // Outside the shown garden scene the marks are left as they are.
  auto garden = garden_system();
  if (!garden || !scene_active(garden_scene())) return;
  for (const auto& [quadrant, places] : garden->tiles) {
    for (const auto& [place, tile] : places) {
      if (!tile) continue;
      if (auto dirt = tile->get_component<DirtComponent>()) dirt->hovered = false;
    }
  }
}

// Marks the tile under the cursor in the active quadrant and shows "harvestable" over
// a ripe planted plant. The tile is looked up without adding entries to the tile map.
void show_hint(CursorSystem& cursor) {
  auto level = garden_scene();
  if (!level) return;
  // The icon state is taken away on nearly every early exit, or it would linger after the cursor
  // leaves a ripe plant.
  const auto hide = [&cursor]() { cursor.remove_icon_state(CursorIconState::harvestable); };
  if (!level->is_active_in_hierarchy()) return hide();
  auto garden = garden_system();
  auto grid = center_grid();
  auto component = grid ? grid->get_component<GardenComponent>() : nullptr;
  // Without the system or the grid nothing can be decided, so the icon keeps its present state.
  if (!garden || !component) return;
  const GardenHit hit = garden_hit(*garden, *component, cursor.cursor_position);
  if (!hit.cell || !hit.in_active_quadrant || !hit.tile) return hide();
  auto plant = hit.tile->get_component<PlantComponent>();
  if (!plant) return hide();
  auto dirt = hit.tile->get_component<DirtComponent>();
  if (!dirt) return;
  if (!scene_active(garden_ui_scene())) return hide();
  // The garden system's hover_pulse reads this mark and brightens the tile. It is set for bare
  // soil too, as long as the tile has a plant component.
  dirt->hovered = true;
  // The stage alone is not enough: reset_garden clears planted but leaves the plant component, and
  // its stage, in place.
  if (plant->at_last_stage() && dirt->planted) {
    cursor.add_icon_state(CursorIconState::harvestable);
  } else {
    hide();
  }
}

// An empty result means that the payload is of another kind, so the caller can tell it from a seed
// with an empty type.
std::optional<std::string> plant_seed_type(const EventData& payload) {
  const auto* seed = dynamic_cast<const PlantSeedEventData*>(&payload);
  if (!seed) return std::nullopt;
  return seed->plant_type;
}

std::optional<Vector2D> big_pumpy_position(const EventData& payload) {
  const auto* pumpkin = dynamic_cast<const BigPumpyEventData*>(&payload);
  if (!pumpkin) return std::nullopt;
  return pumpkin->position;
}

// No value means no plant, which differs from a plant whose mythicality is 0.
std::optional<float> plant_mythicality(const Entity& entity) {
  auto plant = entity.get_component<PlantComponent>();
  if (!plant) return std::nullopt;
  return plant->mythicality;
}

}  // namespace

// Each assignment replaces the hook stored before it.
void install_garden_hooks() {
  CursorGardenHint& hint = CursorSystem::garden_hint();
  hint.clear_tile_marks = &clear_tile_marks;
  hint.show_hint = &show_hint;
  ParticleGameHooks& particles = particle_game_hooks();
  particles.plant_seed_type = &plant_seed_type;
  particles.big_pumpy_position = &big_pumpy_position;
  particles.plant_mythicality = &plant_mythicality;
}

}  // namespace Corvale::game
