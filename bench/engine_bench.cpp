// Start-up and frame costs of the engine core, each beside a plain baseline: the load
// beside parsing the same JSON files, the update beside calling the same callbacks.
#include "bench_support.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/event_system.hpp"
#include "utility/filesystem.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Corvale {

namespace {

namespace fs = std::filesystem;

constexpr int scene_count = 20;
constexpr int entities_per_scene = 250;
constexpr int timer_count = 1000;
constexpr int event_count = 10000;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A generated world under a temporary folder, which is also the home folder, so the
// logs go there. The data folder beside this program points at it while it lives.
class GeneratedWorld {
 public:
  GeneratedWorld() {
    std::random_device device;
    root_ = fs::temp_directory_path() / fmt::format("corvale-bench-{}", device());
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "home" / "data").c_str(), 1);
    filesystem::reset_cached_roots();
    // The console would drown the timings; the log file still gets every line.
    initialize_logging();
    bench::drop_console_sink();

    const fs::path data = root_ / "data";
    write(data / "engine/systems/event.json", R"({ "class": "system", "type": "event" })");
    files_.push_back(data / "engine/systems/event.json");
    std::string scenes;
    for (int s = 0; s < scene_count; ++s) {
      const std::string scene = fmt::format("scene_{:02}", s);
      scenes += fmt::format(R"({}{{ "name": "{}", "active": true }})", s ? ", " : "", scene);
      write(data / "engine/scenes" / (scene + ".json"),
            fmt::format(R"({{ "class": "entity", "type": "scene", "name": "{}" }})", scene));
      files_.push_back(data / "engine/scenes" / (scene + ".json"));
      for (int e = 0; e < entities_per_scene; ++e) {
        // Every entity but the first of a scene hangs under that first one.
        const std::string name = fmt::format("{}_entity_{:03}", scene, e);
        const std::string parent = e ? fmt::format(R"(, "parent": "{}_entity_000")", scene) : "";
        const fs::path file = data / "engine/scenes" / scene / (name + ".json");
        write(file, fmt::format(R"({{ "class": "entity", "type": "game_object", "name": "{}", "data": {{ "active": true{} }} }})",
                                name, parent));
        files_.push_back(file);
      }
    }
    ecs_ = root_ / "ecs.json";
    game_ = root_ / "game.json";
    write(ecs_, R"({ "systems": [ { "path": "engine/systems/event.json" } ] })");
    write(game_, fmt::format(R"({{ "scenes": [ {} ] }})", scenes));
    files_.push_back(ecs_);
    files_.push_back(game_);

    link_ = fs::read_symlink("/proc/self/exe").parent_path() / "data";
    std::error_code error;
    if (fs::is_symlink(link_, error)) fs::remove(link_, error);
    fs::create_directory_symlink(data, link_, error);
    if (error) link_.clear();
  }

  ~GeneratedWorld() {
    std::error_code error;
    if (!link_.empty()) fs::remove(link_, error);
    fs::remove_all(root_, error);
  }

  std::shared_ptr<Engine> engine() {
    auto engine = Engine::get().lock();
    if (engine->registries.empty()) register_all_types();
    engine->ecs_path = ecs_.string();
    engine->game_json_path = game_.string();
    return engine;
  }

  const std::vector<fs::path>& files() const { return files_; }
  bool ready() const { return !link_.empty(); }

 private:
  fs::path root_;
  fs::path link_;
  fs::path ecs_;
  fs::path game_;
  std::vector<fs::path> files_;
};

GeneratedWorld& world() {
  static GeneratedWorld instance;
  return instance;
}

// Start-up to the first frame: 5,000 entities in 20 scenes loaded, linked and started.
void BM_StartUpLoadAndInit(benchmark::State& state) {
  if (!world().ready()) {
    state.SkipWithError("the data folder beside the benchmark could not be linked");
    return;
  }
  auto engine = world().engine();
  for (auto _ : state) {
    EngineProbe::on_load(*engine);
    EngineProbe::on_init(*engine);
  }
  state.counters["entities"] = scene_count * entities_per_scene;
}
BENCHMARK(BM_StartUpLoadAndInit)->Unit(benchmark::kMillisecond);

// The baseline of the start-up: parsing the same files, nothing built.
void BM_StartUpParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& file : world().files()) benchmark::DoNotOptimize(json::read(file.string()));
  }
  state.counters["files"] = static_cast<double>(world().files().size());
}
BENCHMARK(BM_StartUpParseOnly)->Unit(benchmark::kMillisecond);

// One update with 1,000 expiring timers and 10,000 queued events for one listener.
void BM_UpdatePass(benchmark::State& state) {
  if (!world().ready()) {
    state.SkipWithError("the data folder beside the benchmark could not be linked");
    return;
  }
  auto engine = world().engine();
  EngineProbe::on_load(*engine);
  auto events = Engine::get_system<EventSystem>().lock();
  int heard = 0;
  auto handle = events->subscribe("tick", [&heard](const Event&) { ++heard; });
  int fired = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < timer_count; ++i) engine->timers.push_back(Timer{0.001f, false, [&fired] { ++fired; }});
    for (int i = 0; i < event_count; ++i) events->trigger("tick", Event{});
    state.ResumeTiming();
    EngineProbe::on_update(*engine, 0.016f);
  }
  benchmark::DoNotOptimize(heard + fired);
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMillisecond);

// The baseline of the update: the same callbacks called straight from two vectors.
void BM_UpdateBaselinePlainCalls(benchmark::State& state) {
  int heard = 0;
  int fired = 0;
  std::vector<std::function<void(const Event&)>> listeners(event_count, [&heard](const Event&) { ++heard; });
  std::vector<std::function<void()>> timers(timer_count, [&fired] { ++fired; });
  const Event event;
  for (auto _ : state) {
    for (auto& timer : timers) timer();
    for (auto& listener : listeners) listener(event);
  }
  benchmark::DoNotOptimize(heard + fired);
}
BENCHMARK(BM_UpdateBaselinePlainCalls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Corvale
