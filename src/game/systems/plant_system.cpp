/*
 * Sows, grows and harvests the plants on the garden's tiles. initialize builds the definitions and
 * must run before a seed is placed, since place_seed copies a definition into the tile's own
 * PlantComponent. From then on update ages that copy frame by frame, and harvest empties the tile
 * again. DirtComponent::planted is the switch between these paths: sowing needs it false, while
 * growth and the harvest of a tile with soil need it true. Results leave as events and as
 * TextSystem counter targets.
 */
#include "game/systems/plant_system.hpp"

#include "components/sprite_component.hpp"
#include "components/sprite_sheet_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/data_loading.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "core/reflection/binding.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/garden_effects.hpp"
#include "game/systems/garden_system.hpp"
#include "systems/text_system.hpp"
#include "utility/data_warning.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

namespace Corvale::game {

const Schema PlantSystem::schema{3, {
    bind<&PlantSystem::total_planted>("total_planted"),
    bind<&PlantSystem::total_harvested>("total_harvested"),
    bind<&PlantSystem::plant_archetypes>("plant_archetypes"),
    bind<&PlantSystem::hydration_indicator>("hydration_indicator"),
}};

namespace {

const std::string starfruit = "starfruit_plant";

std::shared_ptr<EventSystem> event_system() { return Engine::get_system<EventSystem>().lock(); }

void raise(const std::string& name, const Event& event = {}) {
  if (auto events = event_system()) events->trigger(name, event);
}

// Without a day system it is never night. Callers that must tell that case from daytime check for
// the system themselves.
bool is_night() {
  auto day = Engine::get_system<DaySystem>().lock();
  return day && day->current_cycle == Cycle::night;
}

// Raises the target alone and leaves the entry in values as it is; a counter not seen before
// starts from 0.
void add_to_counter(TextSystem& text, const std::string& counter, float amount) { text.targets[counter] += amount; }

void hide_plant(const std::shared_ptr<GameObject>& tile) {
  if (auto sheet = tile->get_component<SpriteSheetComponent>()) {
    sheet->start_frame = 0;
    sheet->is_visible = false;
  }
}

// Raises a ping for the tile when it was never pinged or its last ping is 2 s old.
void ping(std::map<std::string, int64_t>& last, const std::shared_ptr<GameObject>& tile, int64_t now,
          const char* event) {
  // A new entry is stored with the present time, so the second test sees an age of 0 and does not
  // ping twice. After a ping at 10 s the next comes on the first update at 12 s or later. No entry
  // is erased here, so a replanted tile goes on from its old time.
  auto [entry, first] = last.try_emplace(tile->name, now);
  if (first) raise(event, Event(tile, nullptr));
  if (now - entry->second >= PlantSystem::ping_interval_ns) {
    raise(event, Event(tile, nullptr));
    entry->second = now;
  }
}

// Special harvests: the harvest of a plant of a completed pattern announces it.
void special_harvest(const Event& event) {
  if (Engine::existing().expired() || !event_system()) return;
  if (Engine::get_system<GardenSystem>().expired() || Engine::get_system<PlantSystem>().expired()) return;
  auto tile = std::dynamic_pointer_cast<GameObject>(event.sender);
  if (!tile) return;
  // The plant is read after harvest has emptied the soil. That works because harvest leaves the
  // component's name and flag as they were; resetting them there would silence these
  // announcements.
  auto plant = tile->get_component<PlantComponent>();
  if (!plant || !plant->ensorcellated) return;
  static const std::map<std::string, std::string> announcements = {
      {"starfruit_plant", "on_lotta_starfruit"},
      {"mangosteen_plant", "on_mangosteen_corners"},
      {"dragonfruit_plant", "on_dragonfruit_center"},
  };
  auto found = announcements.find(plant->plant_name);
  if (found != announcements.end()) raise(found->second, Event(tile, nullptr));
}

}  // namespace

// Sets the frame but never turns visibility on, so a sheet hidden by something else, such as a big
// pumpkin, stays hidden although grow calls this again and again.
void show_stage(const std::shared_ptr<GameObject>& tile, const PlantComponent& plant) {
  auto sheet = tile->get_component<SpriteSheetComponent>();
  if (!sheet) return;
  if (plant.current_stage >= 0 && plant.current_stage < plant.stage_count()) {
    sheet->start_frame = plant.growth_stages[static_cast<std::size_t>(plant.current_stage)].texture_frame;
  } else {
    sheet->is_visible = false;
  }
}

void PlantSystem::initialize() {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  definitions.clear();
  auto components = lookup::registry("component");
  for (const auto& type : plant_archetypes) {
    // A plant type whose archetype is missing would otherwise become a default plant
    // (the registry falls back to the type's own archetype): it gets no definition.
    auto definition = components && !components->get_archetype(type).expired()
                          ? Engine::create<PlantComponent>("", type).lock()
                          : nullptr;
    if (!definition) {
      warn_data(loading::source_of(category(), name), name, "plant_archetypes",
                "\"" + json::printable_utf8(type) + "\" names no plant archetype",
                "the plant type has no definition and its seeds are not sown");
    }
    // A failed type is stored as null rather than left out, so whoever looks up a definition has
    // to test both the entry and the pointer.
    definitions[type] = definition;
  }
  auto text = Engine::get_system<TextSystem>().lock();
  for (const auto& [type, definition] : definitions) {
    log_trace(log_category(), "Adding definition for plant type {}", type);
    if (!definition || !text) continue;
    const std::string counter = definition->plant_name + "_price";
    text->values[counter] = static_cast<float>(definition->shop_cost);
    text->targets[counter] = static_cast<float>(definition->shop_cost);
  }
  if (auto events = event_system()) handles.push_back(events->subscribe("on_plant_harvest", &special_harvest));
}

void PlantSystem::update(float step) {
  auto engine = Engine::existing().lock();
  if (!engine || !event_system()) return;
  const int64_t now = engine->now();
  for_each_object([&](const std::shared_ptr<Object>& object) {
    auto tile = std::dynamic_pointer_cast<GameObject>(object);
    if (!tile) return;
    auto plant = tile->get_component<PlantComponent>();
    if (!plant) return;
    if (auto dirt = tile->get_component<DirtComponent>()) {
      if (auto sprite = tile->get_component<SpriteComponent>()) {
        // The indicator is the share of alpha that hydration controls: with 0.4, dry soil gives
        // 0.6, half-wet soil 0.4 * 0.5 + 0.6 = 0.8 and a hydration of 1 gives 1.
        sprite->alpha = hydration_indicator * dirt->hydration + (1.0f - hydration_indicator);
      }
      // Bare soil ends here, so plant data left from an earlier harvest neither pings nor grows. A
      // tile without a DirtComponent skips this block and gets just the night rule.
      if (!dirt->planted) return;
      if (plant->mythicality > 0.0f) ping(last_mythicality, tile, now, "on_mythicality");
      if (plant->ensorcellated) ping(last_sparkles, tile, now, "on_sparkles");
      grow(tile, *plant, dirt->hydration, step);
    }
    night_rule(tile, *plant);
  });
}

void PlantSystem::grow(const std::shared_ptr<GameObject>& tile, PlantComponent& plant, float hydration, float step) {
  const int32_t stages = plant.stage_count();
  const int32_t stage = plant.current_stage;
  // The last stage has nowhere to go. An index outside the list, or an empty list, also stops here
  // before growth_stages is read.
  if (stage < 0 || stage + 1 >= stages) return;
  // By day a starfruit does not grow from its second-to-last stage: it would mature
  // and close again every frame.
  const bool held_by_day = plant.plant_name == starfruit && stage == stages - 2 &&
                           !Engine::get_system<DaySystem>().expired() && !is_night();
  const GrowthStage& current = plant.growth_stages[static_cast<std::size_t>(stage)];
  if (!held_by_day) {
    // Dry soil keeps the age from rising but does not skip the test after it, so an age that is
    // already long enough still completes the stage.
    if (hydration >= current.hydration_requirement) plant.stage_hydrated_age += Seconds(step);
    // A NaN duration never ends.
    if (plant.stage_hydrated_age.count() >= current.duration) {
      // The surplus carries over: an age of 10.3 s against a duration of 10 leaves 0.3 s for the
      // next stage. However long the step, one call advances one stage at most.
      plant.stage_hydrated_age -= Seconds(current.duration);
      plant.current_stage = stage + 1;
      const int32_t next = plant.current_stage;
      if (next + 1 < stages) {
        // With 5 stages the half is 5 / 2 = 2: reaching stage 1 is early, 2 and 3 are late, and 4
        // is the last and takes the mature branch.
        raise(next < stages / 2 ? "on_plant_grow_stage_early" : "on_plant_grow_stage_late", Event(tile, nullptr));
        raise("on_plant_grow", Event(tile, nullptr));
      } else {
        raise("on_plant_mature", Event(tile, nullptr));
        // The opening is announced at night alone. Without a day system a starfruit still matures,
        // with on_plant_mature as its one event.
        if (plant.plant_name == starfruit && !Engine::get_system<GardenSystem>().expired() && is_night()) {
          raise("on_starfruit_open");
        }
      }
    }
  }
  show_stage(tile, plant);
}

void PlantSystem::night_rule(const std::shared_ptr<GameObject>& tile, PlantComponent& plant) {
  if (plant.plant_name != starfruit || Engine::get_system<DaySystem>().expired()) return;
  const int32_t stages = plant.stage_count();
  // The rule counts on two stages at least; with fewer it would read before the list.
  if (stages < 2) return;
  if (is_night()) {
    if (plant.current_stage == stages - 1 || plant.current_stage == stages - 2) {
      // The next frame's grow finds this age, so on planted soil a second-to-last stage lasting 5
      // s or less completes then, even when dry. The age is written anew on each night frame and
      // does not build up.
      plant.stage_hydrated_age = Seconds(night_age);
    }
    return;
  }
  if (plant.current_stage == stages - 2) plant.stage_hydrated_age = Seconds(0.0f);
  // Daylight closes an open starfruit by one stage: with 5 stages, 4 goes back to 3. grow then
  // holds it there by day, so the retract event comes once per closing.
  if (plant.current_stage == stages - 1) {
    plant.current_stage = stages - 2;
    plant.stage_hydrated_age = Seconds(0.0f);
    raise("on_starfruit_retract");
    show_stage(tile, plant);
  }
}

bool PlantSystem::can_place_seed(const std::shared_ptr<GameObject>& tile, const std::string& type) const {
  auto found = definitions.find(type);
  if (found == definitions.end() || !found->second || !tile) return false;
  auto dirt = tile->get_component<DirtComponent>();
  // The sheet is part of the test because place_seed gives up without one and leaves the soil
  // unplanted.
  return dirt && !dirt->planted && tile->get_component<PlantComponent>() &&
         tile->get_component<SpriteSheetComponent>();
}

void PlantSystem::place_seed(const std::shared_ptr<GameObject>& tile, const std::string& type, bool announce) {
  auto found = definitions.find(type);
  if (found == definitions.end()) {
    // Reachable from the editor and the debug buttons: not worth ending the program.
    log_error(log_category(), "Cannot place seed of type {}, no definition exists", type);
    return;
  }
  const std::shared_ptr<PlantComponent> definition = found->second;
  if (!definition || !tile) return;
  auto dirt = tile->get_component<DirtComponent>();
  auto plant = tile->get_component<PlantComponent>();
  if (!dirt || dirt->planted || !plant) return;
  // The sheet below is filled from the tile's plant, not from the definition, so this copy has to
  // come first.
  if (auto components = lookup::registry("component")) components->copy(definition, plant);
  auto sheet = tile->get_component<SpriteSheetComponent>();
  if (!sheet) return;
  sheet->image_file = plant->image_file;
  sheet->frame_columns = plant->spritesheet_columns;
  sheet->total_frames = plant->spritesheet_frames;
  if (!plant->growth_stages.empty()) {
    sheet->start_frame = plant->growth_stages.front().texture_frame;
    sheet->is_visible = true;
  } else {
    log_warn(log_category(), "Placed a seed without any growth stages! Surely something is wrong with {}", type);
    sheet->start_frame = 0;
  }
  // Set even for a type without growth stages, so such a tile counts as taken until it is
  // harvested.
  dirt->planted = true;
  if (!announce || Engine::existing().expired()) return;
  if (auto transform = tile->get_component<TransformComponent>(); transform && effects::available()) {
    effects::spawn(transform->position, "poof_effect");
  }
  if (auto text = Engine::get_system<TextSystem>().lock()) {
    add_to_counter(*text, plant->plant_name + "_planted", 1.0f);
    add_to_counter(*text, "total_planted", 1.0f);
  }
  raise("on_seed_plant", Event(tile, nullptr));
}

void PlantSystem::harvest(const std::shared_ptr<GameObject>& tile) {
  if (!tile) return;
  bool emptied = false;
  if (auto dirt = tile->get_component<DirtComponent>()) {
    if (!dirt->planted) return;
    // Cleared before the harvest event is raised, so a handler that harvests this tile again
    // returns at the planted test and cannot count or pay for it twice.
    dirt->planted = false;
    emptied = true;
  }
  auto plant = tile->get_component<PlantComponent>();
  if (plant && plant->mature()) {
    ++harvest_count;
    hide_plant(tile);
    // The harvest is counted and the plant hidden even without an engine; the event, the effect
    // and the counters need one.
    if (Engine::existing().expired()) return;
    raise("on_plant_harvest", Event(tile, nullptr));
    if (auto transform = tile->get_component<TransformComponent>(); transform && effects::available()) {
      effects::spawn(transform->position, "poof_effect");
    }
    if (auto text = Engine::get_system<TextSystem>().lock()) {
      // A sell price of 30 adds 30 to total_gems and to the plant's sale counter, and 1 to each of
      // the two harvest counters.
      const auto price = static_cast<float>(plant->sell_price);
      add_to_counter(*text, "total_" + plant->plant_name, 1.0f);
      add_to_counter(*text, "total_harvested", 1.0f);
      add_to_counter(*text, "total_" + plant->plant_name + "_sale", price);
      add_to_counter(*text, "total_gems", price);
    }
    return;
  }
  // A plant that is not ripe is destroyed without count, event, effect or counter.
  if (emptied) hide_plant(tile);
}

}  // namespace Corvale::game
