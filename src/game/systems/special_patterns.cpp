/*
 * Finds the special planting patterns and plays out what follows from them. The pattern functions
 * read the garden's tiles and report through the two sets they are given, plus a mythicality
 * written on growing plants. A finished pumpkin quadrant goes further: start_big_pumpkin raises
 * the events that lead to on_big_pumpy, which puts a pumpkin in its slot of big_pumpies, and
 * on_big_pumpy_clicked later harvests the quadrant and empties the slot. The remaining handlers
 * harvest the tiles of the other patterns through PlantSystem.
 */
#include "game/systems/special_patterns.hpp"

#include "components/action_component.hpp"
#include "components/shake_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/scene.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/mirel_seam.hpp"
#include "game/systems/plant_system.hpp"

#include <vector>

namespace Corvale::game {

namespace {

constexpr float announce_delay = 2.0f;
constexpr float explosion_delay = 1.5f;

std::shared_ptr<EventSystem> event_system() { return Engine::get_system<EventSystem>().lock(); }

void raise(const std::string& name, const Event& event = {}) {
  if (auto events = event_system()) events->trigger(name, event);
}

std::shared_ptr<ShakeComponent> garden_shake() {
  auto scene = lookup::scene("level_garden");
  return scene ? scene->get_component<ShakeComponent>() : nullptr;
}

// Shakes the garden scene when it can; the event goes with it.
void shake(float trauma, bool set_trauma, float target, float frequency, float decay_rate, const char* event) {
  auto shaking = garden_shake();
  if (!shaking) return;
  // With set_trauma false the trauma argument is ignored and the shake goes on from its present
  // strength. The rumbles use that to climb, while the thuds start outright at 1.
  if (set_trauma) shaking->trauma = trauma;
  shaking->target = target;
  shaking->frequency = frequency;
  shaking->decay_rate = decay_rate;
  shaking->decay = true;
  raise(event);
}

// A tile the patterns look at: a plant that is planted (or stands on no soil).
bool counted(const std::shared_ptr<GameObject>& tile, std::shared_ptr<PlantComponent>& plant) {
  if (!tile) return false;
  plant = tile->get_component<PlantComponent>();
  if (!plant) return false;
  auto dirt = tile->get_component<DirtComponent>();
  // Unplanted soil takes the tile out of the count, so an empty tile never spoils a pattern; the
  // size tests in the callers are what demand a full set.
  return !dirt || dirt->planted;
}

bool is_mature(const PlantComponent& plant) { return plant.at_last_stage(); }
// A mature plant whose last stage is above 0 is growing by this test too, so one tile can be in
// both lists.
bool is_growing(const PlantComponent& plant) { return plant.current_stage != 0; }

struct Listed {
  std::vector<std::shared_ptr<GameObject>> mature;
  std::vector<std::shared_ptr<GameObject>> growing;
  bool out = false;
};

// Walks the tiles: a counted tile of another plant puts the pattern out.
template <class Tiles>
Listed list_tiles(const Tiles& tiles, const std::string& plant_type) {
  Listed listed;
  for (const auto& tile : tiles) {
    std::shared_ptr<PlantComponent> plant;
    if (!counted(tile, plant)) continue;
    if (plant->plant_name != plant_type) {
      // The lists are incomplete on this return, so callers must test out before they use them.
      listed.out = true;
      return listed;
    }
    if (is_mature(*plant)) listed.mature.push_back(tile);
    if (is_growing(*plant)) listed.growing.push_back(tile);
  }
  return listed;
}

void add_mythical(EntitySet& mythical, const std::vector<std::shared_ptr<GameObject>>& tiles, float mythicality) {
  for (const auto& tile : tiles) {
    if (auto plant = tile->get_component<PlantComponent>()) plant->mythicality = mythicality;
    mythical.insert(tile);
  }
}

void add_special(EntitySet& special, const std::vector<std::shared_ptr<GameObject>>& tiles) {
  for (const auto& tile : tiles) special.insert(tile);
}

// The tiles of the garden that satisfy a rule on (quadrant, place), in map order.
template <class Rule>
std::vector<std::shared_ptr<GameObject>> tiles_where(const GardenSystem& garden, Rule rule) {
  std::vector<std::shared_ptr<GameObject>> chosen;
  for (const auto& [quadrant, places] : garden.tiles) {
    for (const auto& [place, tile] : places) {
      if (rule(quadrant, place)) chosen.push_back(tile);
    }
  }
  return chosen;
}

// The dragonfruit and mangosteen patterns: four tiles, mythical from one growing tile.
void four_tile_pattern(const std::vector<std::shared_ptr<GameObject>>& tiles, const std::string& plant_type,
                       EntitySet& mythical, EntitySet& special) {
  const Listed listed = list_tiles(tiles, plant_type);
  if (listed.out) return;
  if (listed.mature.size() == 4) add_special(special, listed.mature);
  if (!listed.growing.empty()) {
    const auto n = static_cast<int>(listed.growing.size());
    // The integer division makes a step: 1 to 3 growing tiles give 0 + 0.01, and four give 3 / 3 +
    // 0.01 = 1.01. The 0.01 keeps the value above 0, which PlantSystem::update requires for its
    // mythical ping.
    add_mythical(mythical, listed.growing, static_cast<float>((n - 1) / 3) + 0.01f);
  }
}

std::shared_ptr<GardenSystem> garden_system() {
  if (Engine::existing().expired()) return nullptr;
  return Engine::get_system<GardenSystem>().lock();
}

std::shared_ptr<BigPumpyEventData> pumpkin_payload(const GardenSystem& garden, Corner corner) {
  return std::make_shared<BigPumpyEventData>(corner, garden.pumpy_places.at_or_origin(corner));
}

// Every game object of the garden, walked over a snapshot.
template <class Visit>
void for_each_garden_object(GardenSystem& garden, Visit visit) {
  garden.for_each_object([&](const std::shared_ptr<Object>& object) {
    if (auto game_object = std::dynamic_pointer_cast<GameObject>(object)) visit(game_object);
  });
}

}  // namespace

// A quadrant's centre tile is the one towards the middle of the garden, so its place is the
// opposite of its quadrant. Unknown on either side gives false.
bool is_centre_tile(Corner quadrant, Corner place) {
  return (quadrant == Corner::cornerNorth && place == Corner::cornerSouth) ||
         (quadrant == Corner::cornerSouth && place == Corner::cornerNorth) ||
         (quadrant == Corner::cornerEast && place == Corner::cornerWest) ||
         (quadrant == Corner::cornerWest && place == Corner::cornerEast);
}

std::map<Corner, std::shared_ptr<GameObject>>& big_pumpies() {
  // Each corner has its slot from the start, so a failed find means a value that is no garden
  // corner, and a null slot means that no big pumpkin is there now. The map lives as long as the
  // program, so a slot that is not emptied goes on blocking a new pumpkin.
  static std::map<Corner, std::shared_ptr<GameObject>> pumpies = {
      {Corner::cornerNorth, nullptr},
      {Corner::cornerSouth, nullptr},
      {Corner::cornerEast, nullptr},
      {Corner::cornerWest, nullptr},
  };
  return pumpies;
}

const std::map<std::string, PatternFunction>& special_patterns() {
  static const std::map<std::string, PatternFunction> table = {
      {"dragonfruit_plant", &dragonfruit_pattern},
      {"mangosteen_plant", &mangosteen_pattern},
      {"pumpkin_plant", &pumpkin_pattern},
      {"starfruit_plant", &starfruit_pattern},
  };
  return table;
}

void pumpkin_pattern(EntitySet& mythical, EntitySet& special) {
  auto garden = garden_system();
  if (!garden) return;
  for (const auto& [quadrant, places] : garden->tiles) {
    std::vector<std::shared_ptr<GameObject>> tiles;
    for (const auto& [place, tile] : places) tiles.push_back(tile);
    const Listed listed = list_tiles(tiles, "pumpkin_plant");
    // Each quadrant is judged alone: a foreign plant puts out this one and the walk goes on with
    // the next.
    if (listed.out) continue;
    if (listed.mature.size() == 4) {
      add_special(special, listed.mature);
      bool newly_complete = false;
      for (const auto& tile : listed.mature) {
        auto plant = tile->get_component<PlantComponent>();
        // A full quadrant is found again on each call for as long as it stands. The pumpkin starts
        // if at least one of the four plants lacks the ensorcellated flag. This function does not
        // set the flag, so it has to be set before the next call, or the pumpkin starts again.
        if (plant && !plant->ensorcellated) newly_complete = true;
      }
      if (newly_complete) start_big_pumpkin(quadrant);
    }
    // Unlike the four-tile patterns, this one waits for a full quadrant: three growing pumpkins
    // give nothing, four give 0 + 0.01.
    if (listed.growing.size() >= 4) {
      const auto n = static_cast<int>(listed.growing.size());
      add_mythical(mythical, listed.growing, static_cast<float>(n - 4) + 0.01f);
    }
  }
}

void starfruit_pattern(EntitySet& mythical, EntitySet& special) {
  auto garden = garden_system();
  if (!garden) return;
  const auto tiles = tiles_where(*garden, [](Corner, Corner) { return true; });
  const Listed listed = list_tiles(tiles, "starfruit_plant");
  if (listed.out) return;
  // With 16 mature plants the tiles become special and get no new mythicality. Short of that, (n -
  // 1) / 15 in integers gives 0.01 for 1 to 15 growing tiles and 1.01 for 16.
  if (listed.mature.size() == 16) {
    add_special(special, listed.mature);
    return;
  }
  if (!listed.growing.empty()) {
    const auto n = static_cast<int>(listed.growing.size());
    add_mythical(mythical, listed.growing, static_cast<float>((n - 1) / 15) + 0.01f);
  }
}

void dragonfruit_pattern(EntitySet& mythical, EntitySet& special) {
  auto garden = garden_system();
  if (!garden) return;
  four_tile_pattern(tiles_where(*garden, &is_centre_tile), "dragonfruit_plant", mythical, special);
}

void mangosteen_pattern(EntitySet& mythical, EntitySet& special) {
  auto garden = garden_system();
  if (!garden) return;
  // Picks the outer tile of each quadrant, whose place bears the quadrant's own name: north in the
  // north quadrant, and so on.
  const auto corners = tiles_where(*garden, [](Corner quadrant, Corner place) { return quadrant == place; });
  four_tile_pattern(corners, "mangosteen_plant", mythical, special);
}

void start_big_pumpkin(Corner quadrant) {
  auto garden = garden_system();
  if (!garden || !event_system()) return;
  const auto payload = pumpkin_payload(*garden, quadrant);
  // A rumble that climbs to 0.4.
  shake(0.0f, false, 0.4f, 9.0f, 1.0f, "on_shake_rumble");
  raise("on_biggus_pumpus", Event(nullptr, payload));
  // The timer holds the payload by value and builds a new event object when it fires, so a handler
  // of the first event cannot alter what the second one carries.
  const BigPumpyEventData copy = *payload;
  GardenSystem::add_timer(announce_delay, [copy]() {
    if (Engine::existing().expired()) return;
    // A thud that dies away.
    shake(1.0f, true, 0.0f, 9.0f, 1.7f, "on_shake_thud");
    raise("on_big_pumpy", Event(nullptr, std::make_shared<BigPumpyEventData>(copy)));
    raise("on_pumpkin_appear");
  });
}

void on_big_pumpy(const Event& event) {
  auto garden = garden_system();
  if (!garden) return;
  const auto* payload = dynamic_cast<const BigPumpyEventData*>(event.data.get());
  if (!payload) return;
  const Corner corner = payload->corner;
  for_each_garden_object(*garden, [&](const std::shared_ptr<GameObject>& tile) {
    auto sheet = tile->get_component<SpriteSheetComponent>();
    auto dirt = tile->get_component<DirtComponent>();
    if (!sheet || !dirt || dirt->quadrant != corner) return;
    // The quadrant's plants vanish under the big pumpkin.
    sheet->is_visible = false;
    auto scene = lookup::scene("level_garden");
    auto slot = big_pumpies().find(corner);
    // The first matching tile creates the pumpkin; for the others the slot is already filled, and
    // hiding their sheet is all that happens. The same test keeps a repeated event from placing a
    // second pumpkin.
    if (Engine::existing().expired() || !scene || slot == big_pumpies().end() || slot->second) return;
    auto pumpkin = Engine::create<GameObject>(generate_unique_id("CVID"), std::string("big_pumpy")).lock();
    if (!pumpkin) return;
    // The pumpkin stays inactive during the set-up, so it is not active with a position or action
    // that is still to be replaced.
    pumpkin->set_active(false);
    slot->second = pumpkin;
    if (auto transform = pumpkin->get_component<TransformComponent>()) {
      if (auto place = garden->pumpy_places.find(corner); place != garden->pumpy_places.end()) {
        transform->position = place->second;
      }
    }
    if (auto action = pumpkin->get_component<ActionComponent>()) {
      auto name = corner_to_name.find(corner);
      action->action = (name == corner_to_name.end() ? std::string("unknown") : name->second) + "_big_pumpy_harvest";
    }
    pumpkin->set_active(true);
    pumpkin->assign_parent(scene);
  });
}

void on_big_pumpy_clicked(Corner corner, const Event& event) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  auto ui = lookup::scene("level_garden_ui");
  if (ui && !ui->is_active_in_hierarchy()) return;
  // Tested before the request, so a second click during the cast is dropped even if the state
  // machine would grant the same state again. Without a state machine the seam answers "idle" and
  // grants the request, and the click goes through.
  if (mirel::state() == "spellcasting") return;
  if (!mirel::request_state("spellcasting")) return;
  shake(0.0f, false, 0.7f, 8.5f, 1.0f, "on_shake_rumble");
  auto garden = Engine::get_system<GardenSystem>().lock();
  const BigPumpyEventData payload(corner, garden ? garden->pumpy_places.at_or_origin(corner) : Vector2D());
  raise("on_harvest_biggus_pumpus", Event(nullptr, std::make_shared<BigPumpyEventData>(payload)));
  // The copy keeps the sender alive until the timer fires, 1.5 s after the click.
  const Event received = event;
  GardenSystem::add_timer(explosion_delay, [corner, received, payload]() {
    auto now = Engine::existing().lock();
    if (!now) return;
    shake(1.0f, true, 0.0f, 11.5f, 1.5f, "on_shake_thud");
    raise("on_pumpkin_explosion");
    if (auto garden_now = Engine::get_system<GardenSystem>().lock()) garden_now->harvest_quadrant(corner);
    // The quadrant is harvested even for an event without a sender; the harvest event, the emptied
    // slot and the removal need one.
    if (!received.sender) return;
    raise("on_big_pumpy_harvest", Event(received.sender, std::make_shared<BigPumpyEventData>(payload)));
    // An empty slot lets on_big_pumpy place a new pumpkin here later. The name for the removal
    // comes from the copied event, so it is still at hand after the slot has let go.
    if (auto slot = big_pumpies().find(corner); slot != big_pumpies().end()) slot->second.reset();
    now->remove_entity(received.sender->name);
  });
  // The clicked pumpkin takes no further clicks.
  if (auto pumpkin = std::dynamic_pointer_cast<GameObject>(event.sender)) pumpkin->unsubscribe("ui");
}

namespace {

// The harvests of a special pattern: every garden object the rule picks, except the
// very object that sent the event.
template <class Rule>
void harvest_where(const Event& event, Rule rule) {
  auto garden = garden_system();
  auto plants = Engine::get_system<PlantSystem>().lock();
  if (!garden || !plants) return;
  for_each_garden_object(*garden, [&](const std::shared_ptr<GameObject>& tile) {
    // The sender's own harvest led to this event. On a tile without soil no planted flag would
    // stop PlantSystem::harvest from counting it a second time.
    if (tile == event.sender) return;
    // A plant harvested here may be ensorcellated too and announce the pattern again. Soil already
    // emptied makes harvest return at once, so a repeated round finds nothing left on it and the
    // chain ends.
    if (rule(tile)) plants->harvest(tile);
  });
}

}  // namespace

void on_lotta_starfruit(const Event& event) {
  if (Engine::existing().expired()) return;
  raise("on_starfruit_meteor_shower");
  // Takes the plants of the whole garden, ripe or not; harvest destroys an unripe one without
  // paying for it.
  harvest_where(event, [](const std::shared_ptr<GameObject>& tile) { return tile->get_component<PlantComponent>() != nullptr; });
}

void on_mangosteen_corners(const Event& event) {
  if (Engine::existing().expired()) return;
  raise("on_mangosteen_shower");
  harvest_where(event, [](const std::shared_ptr<GameObject>& tile) {
    auto dirt = tile->get_component<DirtComponent>();
    // The same corner rule as in mangosteen_pattern, read from the soil component instead of the
    // tile map, so a tile without soil is not taken.
    return dirt && dirt->corner == dirt->quadrant && tile->get_component<PlantComponent>();
  });
}

void on_dragonfruit_center(const Event& event) {
  auto garden = garden_system();
  if (!garden) return;
  // A missing plant system does not end the walk: the flames are still raised and the harvest
  // alone is left out.
  auto plants = Engine::get_system<PlantSystem>().lock();
  for_each_garden_object(*garden, [&](const std::shared_ptr<GameObject>& tile) {
    auto dirt = tile->get_component<DirtComponent>();
    if (!dirt || !tile->get_component<PlantComponent>()) return;
    // Raised for each tile with soil and a plant, the sender and tiles outside the centre
    // included; the centre rule limits the harvest alone.
    raise("on_dragonfruit_flame");
    if (tile != event.sender && plants && is_centre_tile(dirt->quadrant, dirt->corner)) plants->harvest(tile);
  });
}

}  // namespace Corvale::game
