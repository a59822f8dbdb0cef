// The loading of the shipped game, as the player sees it: the frames from the first
// splash logo to the title's arrival, with the splash skipped at once, printed beside
// the number of distinct textures the loading queued. The renderer's part of a frame
// is stood in for by taking one queued name per frame, as it loads one texture per
// frame, so the count is that of the real game while no GL context is needed.
#include "bench_support.hpp"
#include "core/engine.hpp"
#include "core/engine_types.hpp"
#include "core/event_system.hpp"
#include "core/graphics/graphics.hpp"
#include "editor/type_lists.hpp"
#include "game/systems/behavior_system.hpp"
#include "platform/sound_engine.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace Corvale {

namespace {

namespace fs = std::filesystem;

constexpr float frame_step = 1.0f / 60.0f;
constexpr int frame_limit = 60 * 600;

// The source tree's data folder: the first "data" with the engine file above the program;
// CORVALE_BENCH_DATA names another data folder to measure (its sound banks beside it).
std::optional<fs::path> shipped_data() {
  std::error_code error;
  if (const char* chosen = std::getenv("CORVALE_BENCH_DATA"); chosen && *chosen) {
    if (fs::is_regular_file(fs::path(chosen) / "engine/core/ecs.json", error)) return fs::path(chosen);
    return std::nullopt;
  }
  for (fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path(); !folder.empty();
       folder = folder.parent_path()) {
    const fs::path candidate = folder / "data";
    if (fs::is_regular_file(candidate / "engine/core/ecs.json", error) && !fs::is_symlink(candidate, error)) {
      return candidate;
    }
    if (folder == folder.root_path()) break;
  }
  return std::nullopt;
}

// Points a folder beside the program at another one for the life of the object; what
// was linked there before comes back.
class FolderLink {
 public:
  FolderLink(const fs::path& target, const std::string& name) {
    std::error_code error;
    link_ = fs::read_symlink("/proc/self/exe", error).parent_path() / name;
    if (fs::is_symlink(link_, error)) {
      previous_ = fs::read_symlink(link_, error);
      fs::remove(link_, error);
    }
    fs::create_directory_symlink(target, link_, error);
    if (error) link_.clear();
  }
  ~FolderLink() {
    std::error_code error;
    if (!link_.empty()) fs::remove(link_, error);
    if (previous_) fs::create_directory_symlink(*previous_, link_, error);
  }
  FolderLink(const FolderLink&) = delete;
  FolderLink& operator=(const FolderLink&) = delete;
  bool ready() const { return !link_.empty(); }

 private:
  fs::path link_;
  std::optional<fs::path> previous_;
};

// The shipped data and sound banks beside the program, and the home in a temporary
// folder, for the life of the object.
class ShippedData {
 public:
  ShippedData() {
    source_ = shipped_data();
    if (!source_) return;
    std::random_device device;
    home_ = fs::temp_directory_path() / fmt::format("corvale-flow-bench-{}", device());
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_env_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    setenv("HOME", (home_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / "home" / "data").c_str(), 1);
    filesystem::reset_cached_roots();
    data_.emplace(*source_, "data");
    sound_.emplace(source_->parent_path() / "sound", "sound");
  }
  ~ShippedData() {
    data_.reset();
    sound_.reset();
    for (const auto& [name, value] : saved_env_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    filesystem::reset_cached_roots();
    std::error_code error;
    if (!home_.empty()) fs::remove_all(home_, error);
  }
  bool ready() const { return source_ && data_ && data_->ready() && sound_ && sound_->ready(); }
  const fs::path& source() const { return *source_; }

 private:
  std::optional<fs::path> source_;
  fs::path home_;
  std::optional<FolderLink> data_;
  std::optional<FolderLink> sound_;
  std::map<std::string, std::optional<std::string>> saved_env_;
};

// The renderer's share of one frame: one queued texture taken, or, once loading with
// nothing left, the end of the loading announced.
void renderer_frame(Graphics& graphics, std::set<std::string>& distinct) {
  if (graphics.loading && graphics.texture_queue.empty()) {
    graphics.loading = false;
    if (auto events = Engine::get_system<EventSystem>().lock()) events->trigger("on_loading_finish", Event());
  } else if (!graphics.texture_queue.empty()) {
    distinct.insert(graphics.texture_queue.front());
    graphics.texture_queue.pop_front();
  }
}

void BM_LoadingFramesToTitle(benchmark::State& state) {
  ShippedData data;
  if (!data.ready()) {
    state.SkipWithError("the shipped data folder was not found or could not be linked");
    return;
  }
  initialize_logging();
  if (!std::getenv("CORVALE_BENCH_LOG")) bench::drop_console_sink();
  int frames = 0;
  std::size_t textures = 0;
  bool reached = false;
  for (auto _ : state) {
    Engine::destroy_instance();
    Graphics::destroy_instance();
    auto engine = bench::fresh_engine_with_types();
    bench::point_at_data(*engine, data.source());
    auto graphics = Graphics::get().lock();
    // No sound card is needed: the sound engine mixes into memory.
    SoundEngine::default_options().force_loopback = true;
    EngineProbe::on_load(*engine);
    auto events = Engine::get_system<EventSystem>().lock();
    if (!events || Engine::get_system<game::BehaviorSystem>().expired()) {
      state.SkipWithError(events ? "the shipped data has no screen flow (system \"behavior\") yet"
                                 : "the shipped data has no event system");
      break;
    }
    int first_logo = -1;
    reached = false;
    auto logo = events->subscribe("on_logo_orvane", [&](const Event&) { first_logo = frames; });
    auto title = events->subscribe("on_arrive_title", [&](const Event&) { reached = true; });
    EngineProbe::on_init(*engine);
    std::set<std::string> distinct;
    frames = 0;
    for (int frame = 0; frame < frame_limit && !reached; ++frame) {
      // The player skips the logos at once.
      if (auto flow = Engine::get_system<game::BehaviorSystem>().lock(); flow && first_logo >= 0) {
        if (flow->splash_state == game::BehaviorSystem::splash_showing) {
          flow->splash_state = game::BehaviorSystem::splash_skip_requested;
        }
      }
      EngineProbe::on_update(*engine, frame_step);
      renderer_frame(*graphics, distinct);
      if (first_logo >= 0) ++frames;
    }
    textures = distinct.size();
  }
  Engine::destroy_instance();
  Graphics::destroy_instance();
  if (!reached) {
    state.SkipWithError("the title never arrived: the shipped data lacks the splash, loading or title scenes");
    return;
  }
  state.counters["frames_to_title"] = frames;
  state.counters["distinct_textures"] = static_cast<double>(textures);
}
BENCHMARK(BM_LoadingFramesToTitle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace Corvale
