// The garden's rules per frame: one update of the plant, garden and inventory systems
// over a full garden (16 planted, watered, growing tiles and a mythical pattern), and
// the worst cascade: sixteen special starfruit harvests with their events and seed
// drops, all in one event update. Each is printed beside an empty update of the same
// engine (the same systems, no tiles; an event update with nothing queued).
#include "bench_support.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/event_system.hpp"
#include "editor/type_lists.hpp"
#include "game/components/dirt_component.hpp"
#include "game/components/plant_component.hpp"
#include "game/systems/day_system.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/inventory_system.hpp"
#include "game/systems/plant_system.hpp"
#include "systems/text_system.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvale {
namespace {

constexpr const char* world_entries = R"([
  {"class":"component","type":"plant","archetype":"pumpkin_plant","data":{"plant_name":"pumpkin_plant","sell_price":4,
    "growth_stages":[{"texture_frame":0,"duration":1000,"hydration_requirement":0.5},{"texture_frame":1,"duration":1000},
                     {"texture_frame":2,"duration":1000},{"texture_frame":3,"duration":1000}]}},
  {"class":"component","type":"plant","archetype":"starfruit_plant","data":{"plant_name":"starfruit_plant","sell_price":7,
    "growth_stages":[{"texture_frame":0},{"texture_frame":1},{"texture_frame":2}]}},
  {"class":"component","type":"plant","archetype":"mangosteen_plant","data":{"plant_name":"mangosteen_plant",
    "growth_stages":[{"texture_frame":0},{"texture_frame":1}]}},
  {"class":"component","type":"plant","archetype":"dragonfruit_plant","data":{"plant_name":"dragonfruit_plant",
    "growth_stages":[{"texture_frame":0},{"texture_frame":1}]}},
  {"class":"entity","type":"game_object","archetype":"plant","data":{"active":true,"systems":["plant"],"components":{
    "transform":{"class":"component","type":"transform"},
    "sprite":{"class":"component","type":"sprite","data":{"alpha":1,"val":1}},
    "spritesheet":{"class":"component","type":"spritesheet"},
    "plant":{"class":"component","type":"plant"},
    "dirt":{"class":"component","type":"dirt"}}}},
  {"class":"system","type":"event"},
  {"class":"system","type":"text"},
  {"class":"system","type":"plant","data":{"hydration_indicator":0.5,
    "plant_archetypes":["pumpkin_plant","starfruit_plant","mangosteen_plant","dragonfruit_plant"]}},
  {"class":"system","type":"garden","data":{"drying_rate":0.01}},
  {"class":"system","type":"inventory","data":{"quantities":{"pumpkin_plant":5,"starfruit_plant":5,
    "mangosteen_plant":5,"dragonfruit_plant":5}}},
  {"class":"system","type":"day","data":{"cycle_limit":100,"durations":{"sunrise":10,"day":60,"sunset":10,"night":30}}},
  {"class":"entity","type":"scene","name":"level_garden","data":{"active":true}}
])";

constexpr const char* grid_entry = R"({"class":"entity","type":"game_object","name":"center_grid","data":{
  "active":true,"parent":"level_garden","systems":["garden"],"components":{
    "garden":{"class":"component","type":"garden","data":{"rows":5,"columns":5,"scale":0.125,
      "offset":{"x":0,"y":0.25},"spread":{"x":1,"y":0.5}}}}}})";

// The garden's world on a fresh engine in a temporary home; with_garden builds the grid.
struct GardenWorld {
  explicit GardenWorld(bool with_garden) {
    initialize_logging();
    spdlog::set_level(spdlog::level::warn);  // a trace line per event would swamp the timing
    root = std::filesystem::temp_directory_path() / ("corvale-garden-bench-" + std::to_string(::getpid()));
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    engine = bench::fresh_engine_with_types();
    bench::create_from_entries(world_entries);
    events = Engine::get_system<EventSystem>().lock();
    plants = Engine::get_system<game::PlantSystem>().lock();
    garden = Engine::get_system<game::GardenSystem>().lock();
    inventory = Engine::get_system<game::InventorySystem>().lock();
    day = Engine::get_system<game::DaySystem>().lock();
    garden->tutorial = false;
    bench::initialize_all_systems();
    if (with_garden) Engine::create_from_json(json::parse(grid_entry));
  }
  ~GardenWorld() {
    events.reset();
    plants.reset();
    garden.reset();
    inventory.reset();
    day.reset();
    engine.reset();
    Engine::destroy_instance();
    std::filesystem::remove_all(root);
    spdlog::set_level(spdlog::level::trace);
  }

  std::vector<std::shared_ptr<GameObject>> tiles() const {
    std::vector<std::shared_ptr<GameObject>> all;
    for (const auto& [quadrant, places] : garden->tiles) {
      for (const auto& [place, tile] : places) all.push_back(tile);
    }
    return all;
  }
  void sow(const std::shared_ptr<GameObject>& tile, const std::string& type, int stage) {
    plants->harvest(tile);
    plants->place_seed(tile, type, false);
    tile->get_component<game::PlantComponent>()->current_stage = stage;
    tile->get_component<game::DirtComponent>()->hydration = 1.0f;
  }
  // The three systems of the garden's rules, then the events they raised.
  void garden_update(float step) {
    plants->update(step);
    garden->update(step);
    inventory->update(step);
    events->update(step);
  }

  std::filesystem::path root;
  std::shared_ptr<Engine> engine;
  std::shared_ptr<EventSystem> events;
  std::shared_ptr<game::PlantSystem> plants;
  std::shared_ptr<game::GardenSystem> garden;
  std::shared_ptr<game::InventorySystem> inventory;
  std::shared_ptr<game::DaySystem> day;
};

// Sixteen tiles: a mythical pumpkin quadrant and twelve growing plants of the others.
void full_garden_update(benchmark::State& state, bool with_garden) {
  GardenWorld world(with_garden);
  const auto tiles = world.tiles();
  const char* types[] = {"pumpkin_plant", "starfruit_plant", "mangosteen_plant", "dragonfruit_plant"};
  for (std::size_t i = 0; i < tiles.size(); ++i) world.sow(tiles[i], types[i / 4], 1);
  for (auto _ : state) world.garden_update(0.016f);
  state.counters["tiles"] = static_cast<double>(tiles.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(full_garden_update, full_garden, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(full_garden_update, empty_engine, false)->Unit(benchmark::kMicrosecond);

// Sixteen special starfruit at night; harvesting one harvests all sixteen through
// "on_lotta_starfruit", each with its seed drops, in one event update.
void starfruit_cascade(benchmark::State& state, bool harvest) {
  GardenWorld world(true);
  world.day->current_cycle = game::Cycle::night;
  const auto tiles = world.tiles();
  std::size_t raised = 0;
  auto counter = world.events->subscribe("on_spawn_plant_seed", [&raised](const Event&) { ++raised; });
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& tile : tiles) world.sow(tile, "starfruit_plant", 2);
    world.garden->update(0.0f);  // the pattern pass makes them special
    world.events->queue.clear();
    if (harvest) world.plants->harvest(tiles.front());
    state.ResumeTiming();
    world.events->update(0.016f);
  }
  benchmark::DoNotOptimize(raised);
  state.counters["harvests_per_update"] = harvest ? 16 : 0;
  state.counters["seeds_per_update"] =
      benchmark::Counter(static_cast<double>(raised) / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(starfruit_cascade, sixteen_special_harvests, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(starfruit_cascade, empty_event_update, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Corvale
