// Growth check of Mirel's walks and spells: 10,000 scripted cycles, each a walk to the
// next corner and a rain spell cast there, through the real engine update (timers and
// every system in load order). Printed before and after: the component registry, the
// animation system's frame timers, the engine's timers and the event listener lists,
// none of which may grow; and the time per cycle.
#include "components/movement_target_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry.hpp"
#include "bench_support.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/event_system.hpp"
#include "editor/type_lists.hpp"
#include "game/systems/garden_system.hpp"
#include "game/systems/mirel_conditions_system.hpp"
#include "systems/animation_system.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace Corvale {

namespace {

// Entries for bench::create_from_entries. She starts at (0,1), the place of cornerNorth.
// Neighbouring corners are about 1.41 apart, so at speed 5.0 and 0.05 s a frame (0.25 a frame) a
// walk takes about 6 frames. The cast sheet shows 8 frames of 0.1 s and raises
// mirel_spellcasting_finish on frame 7, its last, so a cast lasts roughly 0.8 s. "walking" and
// "spellcasting" lead only to "idle", which is why a cycle has to wait for idle between the two.
constexpr const char* mirel_world = R"([
  {"class":"component","type":"spritesheet","archetype":"bench_stand","data":{"total_frames":4,"frame_columns":4,
    "duration":0.1,"is_visible":true}},
  {"class":"component","type":"spritesheet","archetype":"bench_walk","data":{"total_frames":8,"frame_columns":4,
    "duration":0.1,"is_visible":true}},
  {"class":"component","type":"spritesheet","archetype":"bench_cast","data":{"total_frames":8,"frame_columns":4,
    "duration":0.1,"is_visible":true,"events":{"mirel_spellcasting_finish":[7]}}},
  {"class":"system","type":"event"},
  {"class":"system","type":"animation"},
  {"class":"system","type":"movement"},
  {"class":"system","type":"garden"},
  {"class":"system","type":"mirel_movement","data":{"mappings":{"north_button":"cornerNorth",
    "east_button":"cornerEast","south_button":"cornerSouth","west_button":"cornerWest"}}},
  {"class":"system","type":"mirel_conditions","data":{"componentsNameMap":{
    "idle":{"class":"component","type":"mirel_conditions","data":{"state":"idle",
      "possible_next_states":["walking","spellcasting"]}},
    "walking":{"class":"component","type":"mirel_conditions","data":{"state":"walking","possible_next_states":["idle"]}},
    "spellcasting":{"class":"component","type":"mirel_conditions","data":{"state":"spellcasting",
      "possible_next_states":["idle"]}}}}},
  {"class":"system","type":"mirel_action"},
  {"class":"system","type":"mirel_animation","data":{
    "state_transitions":{"idle":{"walking":{"":"bench_walk"},"spellcasting":{"":"bench_cast"}},
      "walking":{"idle":{"":"bench_stand"}},"spellcasting":{"idle":{"":"bench_stand"}}}}},
  {"class":"entity","type":"scene","name":"level_garden","data":{"active":true}},
  {"class":"entity","type":"game_object","name":"cornerNorth","data":{"active":true,"parent":"level_garden",
    "systems":["movement"],"components":{"transform":{"class":"component","type":"transform",
      "data":{"position":{"x":0,"y":1}}}}}},
  {"class":"entity","type":"game_object","name":"cornerEast","data":{"active":true,"parent":"level_garden",
    "systems":["movement"],"components":{"transform":{"class":"component","type":"transform",
      "data":{"position":{"x":1,"y":0}}}}}},
  {"class":"entity","type":"game_object","name":"cornerSouth","data":{"active":true,"parent":"level_garden",
    "systems":["movement"],"components":{"transform":{"class":"component","type":"transform",
      "data":{"position":{"x":0,"y":-1}}}}}},
  {"class":"entity","type":"game_object","name":"cornerWest","data":{"active":true,"parent":"level_garden",
    "systems":["movement"],"components":{"transform":{"class":"component","type":"transform",
      "data":{"position":{"x":-1,"y":0}}}}}},
  {"class":"entity","type":"game_object","name":"mirel","data":{"active":true,"parent":"level_garden",
    "systems":["movement","mirel_movement"],"components":{
      "transform":{"class":"component","type":"transform","data":{"position":{"x":0,"y":1}}},
      "spritesheet":{"class":"component","type":"spritesheet","inherit":"bench_stand"},
      "animation":{"class":"component","type":"animation"},
      "movement_target":{"class":"component","type":"movement_target","data":{"initialMoveSpeed":5.0}},
      "mirel_conditions":{"class":"component","type":"mirel_conditions","data":{"state":"idle"}}}}}
])";

// One reading of the four containers that must stay level; two readings, taken at rest before and
// after the run, are compared field by field.
struct Sizes {
  std::size_t components = 0;
  std::size_t frame_timers = 0;
  std::size_t timers = 0;
  std::size_t listeners = 0;
};

// Holds the engine and strong handles to the systems that the cycles drive or measure.
struct MirelWorld {
  MirelWorld() {
    // Comes before the level is set, because initialising the log puts the level back to trace.
    initialize_logging();
    // The garden's rain looks for cloud effects that this world lacks; their
    // warnings, and a trace line per event, would swamp the timing.
    spdlog::set_level(spdlog::level::err);
    // The process id keeps two runs at the same time out of each other's folder. The destructor
    // deletes the folder whole, so nothing that should outlive the run belongs in it.
    root = std::filesystem::temp_directory_path() / ("corvale-mirel-bench-" + std::to_string(::getpid()));
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    engine = bench::fresh_engine_with_types();
    // The entries name their types as strings, so the types have to be registered with the engine
    // first.
    bench::create_from_entries(mirel_world);
    events = Engine::get_system<EventSystem>().lock();
    animation = Engine::get_system<AnimationSystem>().lock();
    garden = Engine::get_system<game::GardenSystem>().lock();
    conditions = Engine::get_system<game::MirelConditionsSystem>().lock();
    bench::initialize_all_systems();
    // Matches her starting transform at cornerNorth, so the first walk, to the east, is a real
    // change of corner.
    garden->active_corner = game::Corner::cornerNorth;
  }
  // The handles are let go before the engine is destroyed; one still held would keep its system
  // alive past the engine. The log level is global to the process, so it is put back for the
  // benchmarks that run afterwards.
  ~MirelWorld() {
    events.reset();
    animation.reset();
    garden.reset();
    conditions.reset();
    engine.reset();
    Engine::destroy_instance();
    std::filesystem::remove_all(root);
    spdlog::set_level(spdlog::level::trace);
  }

  void frame() {
    EngineProbe::on_update(*engine, 0.05f);
    // Delivers what the engine update queued within the same frame; the zero step adds no game
    // time.
    events->update(0.0f);
  }
  // Frames until she is idle again; false when she is not within the limit.
  bool until_idle() {
    // The state is read before a frame is run, so an idle Mirel costs no frame. The limit of 400
    // frames is 20 s of game time, far more than a walk or a cast needs, so reaching it means she
    // is stuck.
    for (int i = 0; i < 400; ++i) {
      if (conditions->getMirelState() == "idle") return true;
      frame();
    }
    return false;
  }
  // Walks to the next corner clockwise and casts the rain spell there.
  bool cycle() {
    // Starts with east because she begins in the north: steps 0 to 3 give east, south, west,
    // north, and step 4 gives east again. Wrapping of the unsigned counter keeps the order, as its
    // range is a multiple of 4.
    static const char* const next[] = {"on_east_button", "on_south_button", "on_west_button", "on_north_button"};
    events->trigger(next[step++ % 4], Event());
    // The trigger only queues the event; this update delivers it, so the state read next already
    // reflects it.
    events->update(0.0f);
    // Without the check for "walking", a walk that never began would pass, since until_idle
    // returns true at once for an idle Mirel. The check for "spellcasting" below does the same for
    // the cast.
    if (conditions->getMirelState() != "walking" || !until_idle()) return false;
    events->trigger("on_water_button", Event());
    events->update(0.0f);
    if (conditions->getMirelState() != "spellcasting") return false;
    // The spell's watering steps run on past the end of the cast; let them finish.
    for (int i = 0; i < 60; ++i) frame();
    // The 60 frames are 3 s, well past the cast's 0.8 s, so this normally returns without running
    // another frame.
    return until_idle();
  }
  Sizes sizes() const {
    Sizes s;
    s.components = get_registry<Component>()->instances.size();
    s.frame_timers = animation->frame_timers.size();
    s.timers = engine->timers.size();
    // Sums the lengths of the lists, not the number of names, so a listener added again under a
    // known name shows as growth.
    for (const auto& [name, list] : events->listeners) s.listeners += list.size();
    return s;
  }

  std::filesystem::path root;
  std::shared_ptr<Engine> engine;
  std::shared_ptr<EventSystem> events;
  std::shared_ptr<AnimationSystem> animation;
  std::shared_ptr<game::GardenSystem> garden;
  std::shared_ptr<game::MirelConditionsSystem> conditions;
  // Carries on across cycles: the warm-up takes the walk east, so the measured cycles begin with
  // south.
  unsigned step = 0;
};

void mirel_walk_and_cast_growth(benchmark::State& state) {
  constexpr int cycles = 10000;
  MirelWorld world;
  if (!world.cycle()) {  // the first cycle makes what lives on (her frame timer)
    state.SkipWithError("the warm-up cycle did not complete");
    return;
  }
  // Read after the warm-up, so that what the first cycle makes once does not count as growth.
  const Sizes before = world.sizes();
  for (auto _ : state) {
    for (int i = 0; i < cycles; ++i) {
      if (!world.cycle()) {
        state.SkipWithError("a cycle did not complete: Mirel is stuck");
        return;
      }
    }
  }
  const Sizes after = world.sizes();
  // Printed ahead of the growth check, so a failing run still shows which count rose.
  std::printf("after %d walk-and-cast cycles: components %zu -> %zu, frame timers %zu -> %zu, "
              "engine timers %zu -> %zu, listeners %zu -> %zu\n",
              cycles, before.components, after.components, before.frame_timers, after.frame_timers, before.timers,
              after.timers, before.listeners, after.listeners);
  state.counters["components_before"] = static_cast<double>(before.components);
  state.counters["components_after"] = static_cast<double>(after.components);
  state.counters["frame_timers_after"] = static_cast<double>(after.frame_timers);
  state.counters["listeners_after"] = static_cast<double>(after.listeners);
  // A rate inverted gives time over cycles: 10,000 cycles in 20 s are 500 per second, shown as
  // 0.002 s.
  state.counters["s_per_cycle"] =
      benchmark::Counter(static_cast<double>(cycles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Only growth fails; a count that ends lower passes.
  if (after.components > before.components || after.frame_timers > before.frame_timers ||
      after.timers > before.timers || after.listeners > before.listeners) {
    state.SkipWithError("a registry, timer list or listener list grew with the cycles");
  }
}
// One iteration already holds the 10,000 cycles; without the fixed count the library would choose
// how often to repeat them.
BENCHMARK(mirel_walk_and_cast_growth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Corvale
