// Steady frames of every system the shipped data lists (the engine's and the game's,
// all but the audio system, which needs a sound device and the sound banks) over a
// number of idle entities (the argument), headless: an update and every system's
// render, as the main loop runs them. "lookups_per_frame" counts the names that any
// registry resolved during those frames and "component_searches_per_frame" the
// searches of component maps by key (the targets: none); the time is the frame's,
// and "per_object_us" that time over the entities (the target: about the same from
// 1,000 to 40,000 entities, at most 1.3 times as much at 40,000 as at 1,000).
#include "bench_support.hpp"
#include "components/sprite_component.hpp"
#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "core/reflection/object_entry.hpp"
#include "utility/filesystem.hpp"
#include "utility/json.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Corvale {
namespace {

namespace fs = std::filesystem;

constexpr int scene_count = 10;

// The shipped data folder of this source tree.
fs::path shipped_data() { return fs::path(__FILE__).parent_path().parent_path() / "data"; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The system files of the engine's data file ("path" entries) and then of the game's
// (plain paths), in the order they list them.
std::vector<fs::path> shipped_system_files() {
  const fs::path data = shipped_data();
  std::vector<fs::path> files;
  const json::Document ecs = json::parse(read_file(data / "engine/core/ecs.json"));
  if (const json::Value* systems = ecs.IsObject() ? json::find(ecs, "systems") : nullptr; systems && systems->IsArray()) {
    for (const auto& entry : systems->GetArray()) {
      if (const json::Value* path = json::find(entry, "path"); path && path->IsString()) {
        files.push_back(data / path->GetString());
      }
    }
  }
  const json::Document game = json::parse(read_file(data / "game/game.json"));
  if (const json::Value* systems = game.IsObject() ? json::find(game, "systems") : nullptr; systems && systems->IsArray()) {
    for (const auto& path : systems->GetArray()) {
      if (path.IsString()) files.push_back(data / path.GetString());
    }
  }
  return files;
}

// A temporary home (the logs go there), the shipped systems made and initialised, and
// idle sprites spread over a few scenes, all drawn by the render system.
class IdleWorld {
 public:
  explicit IdleWorld(int idle_entities) {
    std::random_device device;
    root_ = fs::temp_directory_path() / fmt::format("corvale-lookups-bench-{}", device());
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "home" / "data").c_str(), 1);
    filesystem::reset_cached_roots();
    initialize_logging();
    bench::drop_console_sink();
    engine = bench::fresh_engine_with_types();

    for (const fs::path& file : shipped_system_files()) {
      const json::Document entry = json::parse(read_file(file));
      if (!entry.IsObject()) {
        log_warn(log_category(), "Benchmark: no system entry in {}", file.string());
        continue;
      }
      // The audio system ends the run when its sound banks are missing, as they are
      // here; it needs a sound device in any case.
      if (json::get_type(entry) == "audio") continue;
      Engine::create_from_json(entry);
    }
    for (int s = 0; s < scene_count; ++s) {
      auto scene = Engine::create<Scene>(fmt::format("scene_{}", s)).lock();
      scene->layer = s + 1;
      scene->set_active(true);
      scenes_.push_back(scene);
    }
    for (int i = 0; i < idle_entities; ++i) {
      auto object = Engine::create<GameObject>(fmt::format("idle_{:05}", i)).lock();
      object->systems = {"render"};
      auto transform = Engine::create<TransformComponent>().lock();
      transform->position = Vector2D(static_cast<float>(i % 100) * 0.01f - 0.5f, static_cast<float>(i / 100) * 0.01f);
      object->add_component(transform);
      object->add_component(Engine::create<SpriteComponent>().lock());
      object->assign_parent(scenes_[i % scene_count]);
      object->set_active(true);
    }
    auto cursor = Engine::create<GameObject>("cursor").lock();
    cursor->add_component(Engine::create<TransformComponent>().lock());
    cursor->assign_parent(scenes_.back());
    cursor->set_active(true);

    bench::initialize_all_systems();
    system_count_ = get_registry<System>()->load_order.size();
    // Quiet from here: the game's systems may warn about what this world lacks.
    spdlog::set_level(spdlog::level::off);
  }
  ~IdleWorld() {
    scenes_.clear();
    engine.reset();
    Engine::destroy_instance();
    spdlog::set_level(spdlog::level::trace);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void frame() {
    EngineProbe::on_update(*engine, 0.016f);
    // As the engine walks them: over the registry's load order.
    get_registry<System>()->for_each([](std::shared_ptr<Object> object) {
      if (auto system = std::dynamic_pointer_cast<System>(object)) system->render();
    });
  }

  std::size_t system_count() const { return system_count_; }

  std::shared_ptr<Engine> engine;

 private:
  fs::path root_;
  std::vector<std::shared_ptr<Scene>> scenes_;
  std::size_t system_count_ = 0;
};

void steady_frame(benchmark::State& state) {
  const int idle_entities = static_cast<int>(state.range(0));
  IdleWorld world(idle_entities);
  // The first frames resolve what the systems ask for; later ones must not.
  for (int i = 0; i < 3; ++i) world.frame();
  const uint64_t before = lookup::lookups();
  const uint64_t searches_before = lookup::component_searches();
  int64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    world.frame();
    ++frames;
  }
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  const uint64_t lookups = lookup::lookups() - before;
  const uint64_t searches = lookup::component_searches() - searches_before;
  state.counters["lookups_per_frame"] = frames ? static_cast<double>(lookups) / static_cast<double>(frames) : 0.0;
  state.counters["component_searches_per_frame"] =
      frames ? static_cast<double>(searches) / static_cast<double>(frames) : 0.0;
  state.counters["entities"] = idle_entities;
  state.counters["per_object_us"] =
      frames ? elapsed.count() / static_cast<double>(frames) / static_cast<double>(idle_entities) : 0.0;
  state.counters["systems"] = static_cast<double>(world.system_count());
  state.SetItemsProcessed(state.iterations() * idle_entities);
}
BENCHMARK(steady_frame)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Corvale
