/*
 * Runs the garden: builds the tiles when an object with a garden component subscribes, files the
 * soil tiles by quadrant and place, and answers clicks with harvesting or sowing. Each update
 * dries the soil, recomputes which plants form special patterns, and pulses the hovered tiles.
 * Work that has to wait for a spell or the rain goes through add_timer into the engine's timers.
 * Two routes lead to the tiles: the subscribed objects, which include the path tiles, and the
 * tiles map, which holds soil only.
 */
#include "game/systems/garden_system.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/data_loading.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/reflection/binding.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/garden_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/garden_effects.hpp"
#include "game/systems/inventory_system.hpp"
#include "game/systems/mirel_seam.hpp"
#include "game/systems/plant_system.hpp"
#include "game/systems/special_patterns.hpp"
#include "systems/cursor_event_data.hpp"
#include "systems/ui_system.hpp"
#include "utility/data_warning.hpp"
#include "utility/log.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace Corvale::game {

const Schema GardenSystem::schema{3, {
    bind<&GardenSystem::pumpy_places>("pumpy_places"),
    bind<&GardenSystem::drying_rate>("drying_rate"),
    bind<&GardenSystem::rain_locations>("rain_locations"),
}};

namespace {

// The delay of every spell's effect on the garden, and the watering steps.
constexpr float spell_delay = 0.2f;
// The wait between the cloud's appearance and the rain's events.
constexpr float rain_delay = 1.0f;
// Five steps at 0.3, 0.6, 0.9, 1.2 and 1.5 seconds add 0.2 each, so one watering brings 1.0 of
// hydration in all, less what dries meanwhile.
constexpr float watering_interval = 0.3f;
constexpr int watering_steps = 5;
constexpr float watering_amount = 0.2f;

std::shared_ptr<EventSystem> event_system() { return Engine::get_system<EventSystem>().lock(); }

// Without an event system the event is dropped silently.
void raise(const std::string& name, const Event& event = {}) {
  if (auto events = event_system()) events->trigger(name, event);
}

// Garden clicks count only while the garden's interface is shown (or has no scene).
bool interface_hidden() {
  auto ui = lookup::scene("level_garden_ui");
  return ui && !ui->is_active_in_hierarchy();
}

}  // namespace

// The prefix must be followed by at least one digit and nothing but digits: prefix plus "12"
// passes, the bare prefix and prefix plus "12a" do not.
bool is_tile_name(const std::string& name) {
  const std::string prefix = GardenSystem::tile_prefix;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// The garden's listeners, each acting on the garden system found by its type key.
struct GardenListeners {
  static void reset(const Event&) {
    auto garden = Engine::get_system<GardenSystem>().lock();
    if (!garden) return;
    garden->reset_garden();
    auto plants = Engine::get_system<PlantSystem>().lock();
    if (!garden->tutorial || !plants) return;
    // plant_harvested ends the tutorial once harvest_count passes 3, so an old count left here
    // could end a fresh tutorial at its first harvest.
    plants->harvest_count = 0;
    for (auto& [type, count] : plants->total_harvested) count = 0;
  }

  static void plant_harvested(const Event&) {
    auto plants = Engine::get_system<PlantSystem>().lock();
    // The tutorial lasts through a count of 3 and ends when the event finds 4 or more.
    if (!plants || plants->harvest_count <= 3) return;
    if (auto garden = Engine::get_system<GardenSystem>().lock()) garden->tutorial = false;
  }

  // Carries a cloud on to its next phase: the sender is the effect whose phase has just ended, and
  // its position is where the next one starts. Appearing leads to idling, and idling to vanishing.
  static void next_cloud(const Event& event, const char* archetype) {
    if (Engine::existing().expired() || !effects::available()) return;
    auto effect = std::dynamic_pointer_cast<GameObject>(event.sender);
    if (!effect) return;
    auto transform = effect->get_component<TransformComponent>();
    if (!transform) return;
    effects::spawn(transform->position, archetype);
  }

  static void click(const Event& event) {
    auto clicked = std::dynamic_pointer_cast<GameObject>(event.sender);
    if (!clicked) return;
    // Clicks on other objects raise the same event; only the object that carries the garden
    // component is the grid.
    auto grid = clicked->get_component<GardenComponent>();
    if (!grid) return;
    if (Engine::existing().expired()) return;
    if (interface_hidden()) return;
    const auto* cursor = dynamic_cast<const CursorEventData*>(event.data.get());
    if (!cursor) return;
    // A click whose press a button took (Resume over the soil, a seed over a tile) is
    // the button's, also in the frame in which the button's menu closes.
    if (auto ui = Engine::get_system<UISystem>().lock(); ui && ui->took_press(cursor->press)) return;
    auto garden = Engine::get_system<GardenSystem>().lock();
    if (!garden) return;
    const GardenHit hit = garden_hit(*garden, *grid, cursor->position);
    // A tile is found only in the active quadrant, so a click on another quadrant or on a path
    // does nothing but write the trace line.
    if (hit.tile) garden->on_tile_clicked(hit.tile);
    log_trace(garden->log_category(), "Clicked plant at index ({}, {})", hit.column, hit.row);
  }
};

std::pair<int32_t, int32_t> GardenSystem::tile_at(const std::shared_ptr<GardenComponent>& garden, Vector2D position) {
  if (!garden) return {-1, -1};
  return cell_under(*garden, position);
}

// Uses find because operator[] would add empty entries to the map for places that were merely
// asked about.
std::shared_ptr<GameObject> GardenSystem::tile_in(Corner quadrant, Corner place) const {
  auto places = tiles.find(quadrant);
  if (places == tiles.end()) return nullptr;
  auto tile = places->second.find(place);
  return tile == places->second.end() ? nullptr : tile->second;
}

void GardenSystem::initialize() {
  auto engine = Engine::existing().lock();
  auto events = event_system();
  // Without an event system the old tiles are not removed either.
  if (!engine || !events) return;

  // The tiles of an earlier load; only the tiles' own names, so that objects such as
  // "pumpkin_plant_inventory_button" stay.
  std::vector<std::string> stale;
  // Names are gathered first and removed afterwards, so the engine's objects do not change while
  // they are being walked.
  engine->for_each_game_object([&](const std::shared_ptr<GameObject>& object) {
    if (is_tile_name(object->name)) stale.push_back(object->name);
  });
  for (auto it = stale.rbegin(); it != stale.rend(); ++it) engine->remove_entity(*it);

  handles.push_back(events->subscribe("on_reset_garden", &GardenListeners::reset));
  handles.push_back(events->subscribe("on_plant_harvest", &GardenListeners::plant_harvested));
  handles.push_back(events->subscribe(
      "on_cloud_appeared", [](const Event& event) { GardenListeners::next_cloud(event, "cloud_idle_effect"); }));
  handles.push_back(events->subscribe(
      "on_cloud_idled", [](const Event& event) { GardenListeners::next_cloud(event, "cloud_vanish_effect"); }));
  handles.push_back(events->subscribe("on_cursor_click", &GardenListeners::click));
  handles.push_back(events->subscribe("on_big_pumpy", &on_big_pumpy));
  for (const auto& [corner, corner_name] : corner_to_name) {
    if (corner == Corner::unknown) continue;
    // Held by value, since the listener outlives this loop. Each corner gets its own event name,
    // and the listener passes its corner on.
    const Corner k = corner;
    handles.push_back(events->subscribe("on_" + corner_name + "_big_pumpy_harvest",
                                        [k](const Event& event) { on_big_pumpy_clicked(k, event); }));
  }
  handles.push_back(events->subscribe("on_lotta_starfruit", &on_lotta_starfruit));
  handles.push_back(events->subscribe("on_mangosteen_corners", &on_mangosteen_corners));
  handles.push_back(events->subscribe("on_dragonfruit_center", &on_dragonfruit_center));
}

void GardenSystem::on_subscribe(std::shared_ptr<Object> object) {
  // The grid is built during the subscription, so a garden object that subscribes while there is
  // no plant system gets no tiles from this call.
  if (Engine::existing().expired() || Engine::get_system<PlantSystem>().expired()) return;
  auto garden_object = std::dynamic_pointer_cast<GameObject>(object);
  if (!garden_object) return;
  // Each tile subscribes too, and has no garden component.
  auto garden = garden_object->get_component<GardenComponent>();
  if (!garden) return;
  build_grid(garden_object, *garden);
}

void GardenSystem::build_grid(const std::shared_ptr<GameObject>& garden_object, const GardenComponent& garden) {
  auto parent = garden_object->get_parent().lock();
  int32_t number = 0;
  int32_t without_dirt = 0;
  for (int32_t column = 0; column < garden.columns; ++column) {
    for (int32_t row = 0; row < garden.rows; ++row) {
      // Numbers run down each column: with 5 rows, column 1, row 2 is number 1 * 5 + 2 = 7. Path
      // cells and failed creations use up a number too, so a cell keeps its name across rebuilds
      // and its tile is found again.
      const std::string name = tile_prefix + std::to_string(number++);
      auto tile = lookup::game_object(name);
      // Said once, for the tiles made here, not again when a later building reuses them.
      const bool made = !tile;
      if (made) tile = Engine::create<GameObject>(name, std::string(tile_archetype)).lock();
      if (!tile) continue;
      if (parent) parent->add_child(tile);
      // Path tiles still exist and are positioned, but without soil or plant they cannot be sown,
      // and they are not filed in the tiles map.
      if (is_path_cell(garden, column, row)) {
        tile->remove_component<SpriteComponent>();
        tile->remove_component<PlantComponent>();
        tile->remove_component<DirtComponent>();
      } else if (auto dirt = tile->get_component<DirtComponent>()) {
        const GardenCell cell = cell_corners(garden, column, row);
        dirt->column = column;
        dirt->row = row;
        dirt->quadrant = cell.quadrant;
        dirt->corner = cell.place;
        // In the 5 x 5 garden the 16 soil cells fill four places in each of four quadrants without
        // a clash. Two cells with the same pair of corners would leave only the later one filed.
        tiles[cell.quadrant][cell.place] = tile;
      } else if (made) {
        ++without_dirt;
      }
      if (auto transform = tile->get_component<TransformComponent>()) {
        transform->position = cell_position(garden, column, row);
      }
      // Subscribing is what puts the tile among the objects that update, pattern_pass and
      // water_active_corner walk. Path tiles are among them, hence the component checks there.
      tile->subscribe(type_key);
    }
  }
  if (without_dirt > 0) {
    warn_data(loading::source_of("entity", tile_archetype), tile_archetype, "components",
              "the tile archetype has no \"dirt\" component",
              fmt::format("{} soil tiles of the garden cannot be sown or watered", without_dirt));
  }
}

void GardenSystem::update(float step) {
  for_each_object([&](const std::shared_ptr<Object>& object) {
    auto tile = std::dynamic_pointer_cast<GameObject>(object);
    if (!tile) return;
    auto dirt = tile->get_component<DirtComponent>();
    if (!dirt) return;
    dirt->hydration -= step * drying_rate;
    // Written as a negated comparison so that a NaN becomes 0 as well as a negative value.
    if (!(dirt->hydration > 0.0f)) dirt->hydration = 0.0f;
  });
  if (!Engine::existing().expired() && event_system() && !Engine::get_system<PlantSystem>().expired()) pattern_pass();
  if (!Engine::existing().expired()) hover_pulse();
}

// Rebuilds the mythical and special marks from nothing in each update and raises events by
// comparing with the marks the previous pass left. The old marks must therefore be counted before
// they are cleared.
void GardenSystem::pattern_pass() {
  auto plants = Engine::get_system<PlantSystem>().lock();
  if (!plants) return;
  int special_before = 0;
  int mythical_before = 0;
  std::vector<std::shared_ptr<PlantComponent>> held;
  for_each_object([&](const std::shared_ptr<Object>& object) {
    auto entity = std::dynamic_pointer_cast<Entity>(object);
    if (!entity) return;
    auto plant = entity->get_component<PlantComponent>();
    if (!plant) return;
    if (plant->ensorcellated) ++special_before;
    if (plant->mythicality > 0.0f) ++mythical_before;
    // Cleared before the patterns run, so any value above 0 found afterwards was set in this pass.
    plant->mythicality = 0.0f;
    held.push_back(plant);
  });

  EntitySet mythical;
  EntitySet special;
  const auto& patterns = special_patterns();
  // A pattern runs only for a plant type that has a definition; types without a pattern are passed
  // over.
  for (const auto& [type, definition] : plants->definitions) {
    auto pattern = patterns.find(type);
    if (pattern != patterns.end()) pattern->second(mythical, special);
  }

  // Until here the patterns could still see the previous pass's ensorcellated marks; the new ones
  // are set only after this.
  for (const auto& plant : held) plant->ensorcellated = false;

  const auto special_now = static_cast<int>(special.size());
  auto mythical_now = static_cast<int>(mythical.size());
  for (const auto& entity : special) {
    auto plant = entity->get_component<PlantComponent>();
    if (!plant) continue;
    // Special wins over mythical, and a plant counts as one of them only. With 3 mythical plants
    // of which 1 is also special, the counts end as 2 and 1.
    if (plant->mythicality > 0.0f) {
      plant->mythicality = 0.0f;
      --mythical_now;
    }
    plant->ensorcellated = true;
  }

  // Events mark only the steps from none to some and from some to none: 0 to 3 raises the first, 3
  // to 5 raises nothing, 5 to 0 raises the second.
  if (mythical_before != mythical_now) {
    if (mythical_before == 0) {
      raise("on_mythical_plants_appear");
    } else if (mythical_now == 0) {
      raise("on_mythical_plants_harvested");
    }
  }
  // Judged apart from the mythical count, so both kinds of event can come in one pass: a lone
  // mythical plant that turns special raises the mythical harvested event and then the special
  // appear event.
  if (special_before != special_now) {
    if (special_before == 0) {
      raise("on_special_plants_appear");
    } else if (special_now == 0) {
      raise("on_special_plants_harvested");
    }
  }
}

void GardenSystem::hover_pulse() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  // The sine is first brought into 0 to 1, so the brightness swings between 1.075 and 1.425, about
  // once every 2.9 seconds of game time. Even at its lowest a hovered tile is brighter than the
  // others.
  const float pulse = 1.075f + 0.35f * (0.5f + 0.5f * std::sin(2.2f * engine->game_time));
  for (const auto& [quadrant, places] : tiles) {
    for (const auto& [place, tile] : places) {
      if (!tile) continue;
      auto dirt = tile->get_component<DirtComponent>();
      auto sprite = tile->get_component<SpriteComponent>();
      auto sheet = tile->get_component<SpriteSheetComponent>();
      if (!dirt || !sprite || !sheet) continue;
      // Written for unhovered tiles too, which brings a tile back to normal once its mark is gone.
      const float brightness = dirt->hovered ? pulse : 1.0f;
      sprite->val = brightness;
      sheet->val = brightness;
    }
  }
}

// Hands the call to the engine's timers under this system's timer_owner. When there is no engine
// neither call nor on_drop is run.
void GardenSystem::add_timer(float seconds, std::function<void()> call, std::function<void()> on_drop) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  engine->timers.push_back(Timer{seconds, false, std::move(call), timer_owner, std::move(on_drop)});
}

// Planted soil is harvested and bare soil is sown with the selected seed, in both cases a short
// spell delay after the click. Everything that could refuse the click is tested before the
// spellcasting state is requested, so a refused click takes no seed and leaves Mirel idle.
void GardenSystem::on_tile_clicked(const std::shared_ptr<GameObject>& tile) {
  auto engine = Engine::existing().lock();
  auto plants = Engine::get_system<PlantSystem>().lock();
  auto inventory = Engine::get_system<InventorySystem>().lock();
  if (!engine || !plants || !inventory || !tile) return;
  if (mirel::state() != "idle") return;
  auto plant = tile->get_component<PlantComponent>();
  auto dirt = tile->get_component<DirtComponent>();
  if (!plant || !dirt) return;

  if (dirt->planted) {
    // A planted tile answers only when its plant is ripe.
    if (!plant->at_last_stage()) return;
    if (!mirel::request_state("spellcasting")) return;
    raise("on_mirel_cast_harvest");
    // The timer shares ownership of the plant system and the tile, so both still exist when it
    // fires.
    add_timer(spell_delay, [plants, tile]() { plants->harvest(tile); });
    return;
  }

  // A copy, because the selection may be cleared below while the timer's functions still need the
  // type.
  const std::string type = inventory->selected;
  if (type.empty()) return;
  // Only a seed that is there is sown: a quantity of 0 or less sows nothing.
  if (inventory->quantity(type) <= 0) {
    inventory->clear_selection();
    return;
  }
  // Nor a seed that would plant nothing (a type without a definition, a damaged tile).
  if (!plants->can_place_seed(tile, type)) {
    log_trace(log_category(), "No seed of {} is sown on {}: it would plant nothing", type, tile->name);
    return;
  }
  if (!mirel::request_state("spellcasting")) return;
  raise("on_mirel_cast_sow");
  int32_t& held = inventory->quantities[type];
  --held;
  // Sowing the last seed takes the count from 1 to 0 and drops the selection, so the next click on
  // bare soil does nothing.
  if (held <= 0) inventory->clear_selection();
  // Taken now: a seed that has not landed when the garden is left comes back.
  add_timer(
      spell_delay, [plants, tile, type]() { plants->place_seed(tile, type, true); },
      [type] {
        // The timer may be dropped while the engine itself is going away, and then there is no
        // inventory to give the seed back to.
        if (Engine::existing().expired()) return;
        if (auto held = Engine::get_system<InventorySystem>().lock()) ++held->quantities[type];
      });
}

// Starts the cloud and rain events on one side and the wetting of the soil on the other. The soil
// gets its water even when there is no animation system to show a cloud.
void GardenSystem::water_active_corner() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  if (effects::available()) {
    // Fixed now and captured by value, so the rain falls where the cloud appeared even if the
    // active corner changes during the delay.
    const Vector2D location = rain_locations.at_or_origin(active_corner);
    effects::spawn(location, "cloud_appear_effect");
    raise("on_cloud_appear");
    add_timer(rain_delay, [location]() {
      if (Engine::existing().expired() || !effects::available()) return;
      // Registered nowhere: it only carries the rain's place to the listeners.
      auto rain = std::make_shared<GameObject>();
      auto transform = std::make_shared<TransformComponent>();
      transform->position = location;
      rain->components[TransformComponent::type_key] = transform;
      raise("on_rainfall");
      raise("on_watering", Event(rain, nullptr));
    });
  }
  for_each_object([&](const std::shared_ptr<Object>& object) {
    auto tile = std::dynamic_pointer_cast<GameObject>(object);
    if (!tile) return;
    auto dirt = tile->get_component<DirtComponent>();
    // The tiles are also chosen at this moment; a later change of the active corner does not
    // redirect the steps already queued.
    if (!dirt || dirt->quadrant != active_corner) return;
    for (int i = 1; i <= watering_steps; ++i) {
      // Each timer shares ownership of the dirt component, which therefore outlives a tile removed
      // in the meantime.
      add_timer(static_cast<float>(i) * watering_interval, [dirt]() { dirt->hydration += watering_amount; });
    }
  });
}

// Unlike a click, this does not test for ripeness or ask for Mirel's state: harvest is called at
// once for each tile filed in the quadrant.
void GardenSystem::harvest_quadrant(Corner quadrant) {
  if (Engine::existing().expired()) return;
  auto places = tiles.find(quadrant);
  if (places == tiles.end()) return;
  auto plants = Engine::get_system<PlantSystem>().lock();
  // A copy: harvesting raises events, never refiles tiles, but stays safe if it did.
  const auto filed = places->second;
  for (const auto& [place, tile] : filed) {
    if (!tile) continue;
    // Only planted tiles are shown: an empty tile would show a stale frame.
    auto dirt = tile->get_component<DirtComponent>();
    if (!dirt || dirt->planted) {
      if (auto sheet = tile->get_component<SpriteSheetComponent>()) sheet->is_visible = true;
    }
    if (plants) plants->harvest(tile);
  }
}

// Brings the garden back to its starting state in a fixed order: big pumpkins out, soil cleared,
// tutorial plants set, tint refreshed. Without a plant system only the big pumpkins are removed.
void GardenSystem::reset_garden() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  for (auto& [corner, pumpkin] : big_pumpies()) {
    // Removed by name from the engine, then released here, so the slot is empty for the next big
    // pumpkin.
    if (pumpkin) engine->remove_entity(pumpkin->name);
    pumpkin.reset();
  }
  auto plants = Engine::get_system<PlantSystem>().lock();
  if (!plants) return;
  for (const auto& [quadrant, places] : tiles) {
    for (const auto& [place, tile] : places) {
      if (!tile) continue;
      auto dirt = tile->get_component<DirtComponent>();
      if (!dirt) continue;
      dirt->hydration = 0.0f;
      dirt->planted = false;
      if (auto sheet = tile->get_component<SpriteSheetComponent>()) {
        sheet->start_frame = 0;
        sheet->is_visible = false;
      }
    }
  }
  // Has to follow the clearing loop, which would otherwise wipe these plants again. The three
  // pumpkins start differently: one on wet soil, one on dry soil and one already partly grown.
  if (tutorial) {
    if (auto tile = tile_in(Corner::cornerEast, Corner::cornerEast)) {
      plants->place_seed(tile, "pumpkin_plant", false);
      auto dirt = tile->get_component<DirtComponent>();
      if (dirt && tile->get_component<PlantComponent>()) dirt->hydration = 1.0f;
    }
    if (auto tile = tile_in(Corner::cornerEast, Corner::cornerWest)) plants->place_seed(tile, "pumpkin_plant", false);
    if (auto tile = tile_in(Corner::cornerNorth, Corner::cornerNorth)) {
      plants->place_seed(tile, "pumpkin_plant", false);
      // Integer division: 9 stages give stage 2, and fewer than 4 give stage 0.
      if (auto plant = tile->get_component<PlantComponent>()) plant->current_stage = plant->stage_count() / 4;
    }
  }
  // The soil's wetness tint, at once rather than at the plant system's next update.
  const float strength = plants->hydration_indicator;
  for (const auto& [quadrant, places] : tiles) {
    for (const auto& [place, tile] : places) {
      if (!tile) continue;
      auto dirt = tile->get_component<DirtComponent>();
      auto sprite = tile->get_component<SpriteComponent>();
      // Fully wet soil is opaque and dry soil fades by the indicator's strength. With a strength
      // of 0.4, hydration 0 gives 0.6, 0.5 gives 0.8 and 1 gives 1.0.
      if (dirt && sprite) sprite->alpha = strength * dirt->hydration + (1.0f - strength);
    }
  }
}

}  // namespace Corvale::game
