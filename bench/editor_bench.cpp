// The editor's "Save Data" (editor::save_json) on the shipped data and on a large
// generated world (50 scenes x 100 objects, 200 entity archetypes in one inheritance
// chain whose names run against it), each beside writing the same texts with plain
// file writes. The save builds every file first, writes temporaries and renames them;
// the "vs_plain" counter is its time divided by the plain writes' time in the same run.
#include "bench_support.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "editor/data_writer.hpp"
#include "editor/type_lists.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Corvale {

namespace {

namespace fs = std::filesystem;

constexpr int generated_scenes = 50;
constexpr int objects_per_scene = 100;
constexpr int chain_length = 200;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

fs::path fresh_folder(const std::string& name) {
  std::random_device device;
  const fs::path folder = fs::temp_directory_path() / fmt::format("corvale-{}-{}", name, device());
  fs::create_directories(folder);
  return folder;
}

// A data folder of its own for one benchmark: the data link beside the program points
// at it while the benchmark runs, and back where it pointed before afterwards.
class SaveWorld {
 public:
  explicit SaveWorld(fs::path data) : data_(std::move(data)) {
    link_ = fs::read_symlink("/proc/self/exe").parent_path() / "data";
    std::error_code error;
    if (fs::is_symlink(link_, error)) previous_ = fs::read_symlink(link_, error);
    if (fs::exists(link_, error) && !fs::is_symlink(link_, error)) {
      link_.clear();
      return;
    }
    fs::remove(link_, error);
    fs::create_directory_symlink(data_, link_, error);
    if (error) link_.clear();
    if (!ready()) return;
    spdlog::set_level(spdlog::level::warn);
    engine_ = bench::fresh_engine_with_types();
    bench::point_at_data(*engine_, data_);
    EngineProbe::on_load(*engine_);
  }
  ~SaveWorld() {
    engine_.reset();
    Engine::destroy_instance();
    std::error_code error;
    if (!link_.empty()) {
      fs::remove(link_, error);
      if (!previous_.empty()) fs::create_directory_symlink(previous_, link_, error);
    }
    fs::remove_all(data_.parent_path(), error);
    spdlog::set_level(spdlog::level::trace);
  }
  bool ready() const { return !link_.empty(); }

 private:
  fs::path data_;
  fs::path link_;
  fs::path previous_;
  std::shared_ptr<Engine> engine_;
};

fs::path shipped_copy() {
  const fs::path folder = fresh_folder("save-shipped") / "data";
  // The checkout's data/, found from this file (CMake compiles it by its full path).
  fs::copy(fs::path(__FILE__).parent_path().parent_path() / "data", folder, fs::copy_options::recursive);
  return folder;
}

// arch_000 inherits arch_001, ... arch_199 is the root: name order runs against the
// chain, the ordering's worst case.
fs::path generated_world() {
  const fs::path data = fresh_folder("save-generated") / "data";
  std::string entity_archetypes;
  for (int i = chain_length - 1; i >= 0; --i) {
    const std::string name = fmt::format("arch_{:03}", i);
    const std::string inherit = i + 1 < chain_length ? fmt::format(R"(, "inherit": "arch_{:03}")", i + 1) : "";
    write(data / "game/archetypes/entity" / (name + "_archetype.json"),
          fmt::format(R"({{ "class": "entity", "type": "game_object", "archetype": "{}"{}, "data": {{ "active": {} }} }})",
                      name, inherit, i % 2 == 0 ? "true" : "false"));
    entity_archetypes += fmt::format(R"({}"game/archetypes/entity/{}_archetype.json")", entity_archetypes.empty() ? "" : ", ", name);
  }
  std::string scenes;
  for (int s = 0; s < generated_scenes; ++s) {
    const std::string scene = fmt::format("scene_{:02}", s);
    scenes += fmt::format(R"({}{{ "name": "{}", "active": true }})", scenes.empty() ? "" : ", ", scene);
    write(data / "engine/scenes" / (scene + ".json"), fmt::format(R"({{ "class": "entity", "type": "scene", "name": "{}" }})", scene));
    for (int o = 0; o < objects_per_scene; ++o) {
      const std::string object = fmt::format("{}_object_{:03}", scene, o);
      write(data / "engine/scenes" / scene / (object + ".json"),
            fmt::format(R"({{ "class": "entity", "type": "game_object", "name": "{}", "inherit": "arch_{:03}", "data": {{ "components": {{ "transform": {{ "class": "component", "type": "transform", "data": {{ "position": {{ "x": {}, "y": {} }} }} }} }} }} }})",
                        object, (s * objects_per_scene + o) % chain_length, o * 0.01, s * 0.02));
    }
  }
  write(data / "engine/core/ecs.json", R"({ "systems": [], "archetypes": { "component": [], "entity": [] }, "entities": [] })");
  write(data / "game/game.json",
        fmt::format(R"({{ "systems": [], "scenes": [ {} ], "archetypes": {{ "component": [], "entity": [ {} ] }}, "entities": [] }})",
                    scenes, entity_archetypes));
  write(data / "engine/core/scripts.json", R"({ "lua": [], "shaders": [] })");
  return data;
}

void plain_writes(const editor::SavePlan& plan) {
  for (const editor::SaveFile& file : plan.files) {
    std::ofstream out(file.target, std::ios::binary | std::ios::trunc);
    out << file.text;
  }
}

// Times the save, then the plain writes of the same texts, in the same run.
void run_save(benchmark::State& state, const fs::path& data) {
  SaveWorld world(data);
  if (!world.ready()) {
    state.SkipWithError("the data folder beside the benchmark could not be linked");
    return;
  }
  const editor::SavePlan plan = editor::plan_save();
  double save_seconds = 0.0;
  double plain_seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const editor::SaveReport report = editor::save_json();
    const auto saved = std::chrono::steady_clock::now();
    plain_writes(plan);
    const auto plain = std::chrono::steady_clock::now();
    if (!report.success()) {
      state.SkipWithError(report.summary().c_str());
      return;
    }
    save_seconds += std::chrono::duration<double>(saved - start).count();
    plain_seconds += std::chrono::duration<double>(plain - saved).count();
    state.SetIterationTime(std::chrono::duration<double>(saved - start).count());
  }
  state.counters["files"] = static_cast<double>(plan.files.size());
  state.counters["plain_ms"] = plain_seconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["vs_plain"] = plain_seconds > 0 ? save_seconds / plain_seconds : 0.0;
}

void BM_SaveShippedData(benchmark::State& state) { run_save(state, shipped_copy()); }
BENCHMARK(BM_SaveShippedData)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveGeneratedWorld(benchmark::State& state) { run_save(state, generated_world()); }
BENCHMARK(BM_SaveGeneratedWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace Corvale
