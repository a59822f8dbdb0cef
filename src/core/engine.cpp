#include "core/engine.hpp"

#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/lookup.hpp"
#include "core/ecs/registry.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/engine_flags.hpp"
#include "core/event_system.hpp"
#include "core/input_log.hpp"
#include "core/persistent.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <csignal>
#include <filesystem>

namespace Corvale {

bool imgui_frame_started = false;

namespace {

constexpr int messages_per_pass = 10;
// Playback holds a frame while it runs further ahead of the recording than this.
constexpr int64_t playback_lead_limit_ns = 10000000;
// The longest single sleep of the playback's hold, so that messages (a closed window)
// and stop requests are seen while it waits.
constexpr int64_t playback_sleep_slice_ns = 10000000;
// A pass shorter than this share of the frame period was not held by presenting.
constexpr int64_t pacing_share_percent = 90;

std::shared_ptr<Engine>& engine_instance() {
  static std::shared_ptr<Engine> instance;
  return instance;
}

volatile std::sig_atomic_t stop_signal = 0;

int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

float seconds_between(int64_t from, int64_t to) { return static_cast<float>(to - from) / 1e9f; }

float clamp_step(float elapsed) { return elapsed > Engine::max_step ? Engine::max_step : elapsed; }

void real_sleep(int64_t duration) {
  if (duration > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(duration));
}

int64_t nanoseconds_of(float seconds) { return static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1e9)); }

}  // namespace

// A new or a gone engine changes what every name stands for, so links kept from names
// (system handles, child links) resolve again.
Engine::Engine() : host_(std::make_shared<EngineHost>()), clock_(steady_now_ns), sleeper_(real_sleep) {
  ++registry_generation;
}

Engine::~Engine() {
  ++registry_generation;
  if (imgui_context_) ImGui::DestroyContext(imgui_context_);
}

std::weak_ptr<Engine> Engine::get() {
  auto& instance = engine_instance();
  if (!instance) instance = std::make_shared<Engine>();
  return instance;
}

std::weak_ptr<Engine> Engine::existing() { return engine_instance(); }

void Engine::destroy_instance() { engine_instance().reset(); }

void Engine::set_host(std::shared_ptr<EngineHost> host) {
  host_ = host ? std::move(host) : std::make_shared<EngineHost>();
}

void Engine::set_clock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(steady_now_ns); }

void Engine::set_sleeper(Sleeper sleeper) { sleeper_ = sleeper ? std::move(sleeper) : Sleeper(real_sleep); }

void Engine::sleep_ns(int64_t duration) const {
  if (duration > 0) sleeper_(duration);
}

void Engine::request_stop_from_signal() { stop_signal = 1; }

void Engine::pace(int64_t previous, int64_t& stamp) {
  const int64_t period = host_->frame_period_ns();
  if (period <= 0) return;
  const int64_t elapsed = stamp - previous;
  if (elapsed < 0 || elapsed * 100 >= period * pacing_share_percent) return;
  sleep_ns(period - elapsed);
  // A late wake-up shows in the next pass's elapsed time, so no time is lost.
  stamp = previous + period;
}

std::string Engine::get_game_json_path() const { return game_json_path; }

std::vector<std::string> Engine::get_lua_function_names() const {
  std::vector<std::string> names;
  names.reserve(lua_functions.size());
  for (const auto& [name, text] : lua_functions) names.push_back(name);
  return names;
}

int Engine::start(const EngineSettings& given) {
  prepare(given);
  return run();
}

void Engine::prepare(const EngineSettings& given) {
  if (!running) {
    install_critical_error_handler();
    start_time = now();
    game_time = 0.0f;
    settings = given;
    mode = given.mode;
    create_imgui_context();
    if (host_->has_window()) host_->create_window(mode);
    on_start();
    running = true;
  }
  on_load();
  on_init();
}

void Engine::install_critical_error_handler() {
  set_critical_error_handler([] {
    auto engine = Engine::existing().lock();
    if (!engine) return;
    // These modes raise instead of exiting; the entry point catches the error,
    // flushes the logs and exits with 1.
    if (engine->mode == EngineMode::playback || engine->mode == EngineMode::edit) throw CriticalError();
    if (auto audio = engine->system_named("audio")) audio->shutdown();
  });
}

void Engine::create_imgui_context() {
  if (imgui_context_) return;
  // Dear ImGui writes its files with a plain fopen, which makes no folders.
  std::error_code ignored;
  std::filesystem::create_directories(filesystem::resolve(PathRoot::appdata, ""), ignored);
  imgui_ini_path_ = filesystem::to_utf8(filesystem::resolve(PathRoot::appdata, "imgui.ini"));
  imgui_log_path_ = filesystem::to_utf8(filesystem::resolve(PathRoot::appdata, "imgui.log"));
  imgui_context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = imgui_ini_path_.c_str();
  io.LogFilename = imgui_log_path_.c_str();
  ImGui::StyleColorsDark();
}

int Engine::run() {
  const int64_t first = now();
  int exit_code = 0;
  switch (mode) {
    case EngineMode::play:
    case EngineMode::record:
      standard_loop(first);
      break;
    case EngineMode::edit:
      edit_setup();
      edit_loop(first);
      break;
    case EngineMode::playback:
      exit_code = playback_loop(first);
      break;
  }
  end_run();
  return exit_code;
}

void Engine::end_run() {
  on_stop();
  write_persistent_store();
}

void Engine::pump_messages() {
  if (stop_signal) {
    stop_signal = 0;
    stop();
  }
  if (!host_->has_window()) return;
  for (int i = 0; i < messages_per_pass; ++i) {
    if (!host_->window_open() || !host_->dispatch_message()) break;
  }
}

void Engine::standard_loop(int64_t previous) {
  while (running || shutdown_delay > 0.0f) {
    int64_t stamp = now();
    pace(previous, stamp);
    const float elapsed = seconds_between(previous, stamp);
    previous = stamp;
    if (!running) shutdown_delay -= elapsed;
    pump_messages();
    // Also while suspended, so the log keeps the real passage of time.
    if (mode == EngineMode::record) input_log::write(input_log::frame_record(frame_count, elapsed));
    if (!suspended) {
      on_update(clamp_step(elapsed));
      on_render();
      ++frame_count;
    }
    // A reload in a recording would not be played back, so only play runs it.
    if (mode == EngineMode::play) run_pending_action(previous);
  }
}

void Engine::edit_setup() {
  if (auto editor = editor_system()) {
    if (auto* hold = dynamic_cast<EditorHold*>(editor.get())) {
      hold->update_systems = false;
      hold->render_systems = false;
    }
  }
  if (auto debug = debug_system()) {
    if (auto* debug_switch = dynamic_cast<DebugSwitch*>(debug.get()); debug_switch && !debug_switch->enabled) {
      debug_switch->enabled = true;
    }
  }
}

void Engine::edit_loop(int64_t previous) {
  while (running || shutdown_delay > 0.0f) {
    int64_t stamp = now();
    pace(previous, stamp);
    const float elapsed = seconds_between(previous, stamp);
    previous = stamp;
    if (!running) shutdown_delay -= elapsed;
    pump_messages();
    if (!suspended) {
      on_update(clamp_step(elapsed));
      on_render();
      ++frame_count;
      run_pending_action(previous);
    }
  }
}

void Engine::run_pending_action(int64_t& previous) {
  if (!pending_action) return;
  start_time = now();
  game_time = 0.0f;
  // Run from a copy: the action stays set while it runs (the loading reads that),
  // and a reload requested inside it cannot destroy the call in progress.
  auto action = pending_action;
  action();
  pending_action = nullptr;
  // The reload made a new debug system, switched off; edit mode keeps the editor shown
  // by switching it on again. Without a debug system there is nothing to switch.
  if (mode == EngineMode::edit) {
    auto debug = debug_system();
    if (auto* debug_switch = dynamic_cast<DebugSwitch*>(debug.get())) debug_switch->enabled = true;
  }
  previous = now();
}

int Engine::playback_loop(int64_t reference) {
  const std::string& path = settings.recording_path;
  if (!filesystem::is_file(PathRoot::none, path)) {
    log_error(log_category(), "Unable to play back {}: there is no such file", path);
    return 1;
  }
  const std::vector<std::string> lines = filesystem::read_lines(PathRoot::none, path);
  PlaybackProgress progress;
  progress.reference = reference;
  for (const std::string& line : lines) {
    if (!play_recording_line(line, progress)) break;
  }
  if (progress.frame_records == 0) {
    log_error(log_category(), "Unable to play back {}: it holds no frame records", path);
    return 1;
  }
  return 0;
}

bool Engine::play_recording_line(const std::string& line, PlaybackProgress& progress) {
  // A stop (the window closed, a signal, the quit recorded in the log) ends the
  // playback as it ends any run: once the shutdown delay has been played.
  if (!running && shutdown_delay <= 0.0f) return false;
  uint64_t frame = 0;
  bool frame_record = false;
  const float step = interpret_recording_line(line, frame, frame_record);
  if (frame_record) ++progress.frame_records;
  if (step == 0.0f) return true;
  if (frame != frame_count) {
    log_warn(log_category(), "Playback warning: Out of sync at frame {}", frame_count);
    frame_count = frame;
  }
  const int64_t stamp = now();
  progress.lead_ns += nanoseconds_of(step) - (stamp - progress.reference);
  progress.reference = stamp;
  if (!running) shutdown_delay -= step;
  pump_messages();
  if (!suspended) {
    on_update(clamp_step(step));
    on_render();
    ++frame_count;
    playback_wait(progress);
  }
  return running || shutdown_delay > 0.0f;
}

void Engine::playback_wait(PlaybackProgress& progress) {
  // The delay is played in real time from the stop on: what the recording had run
  // ahead before (a long recorded stall) is not waited out.
  if (!running && !progress.stopping) {
    progress.stopping = true;
    progress.lead_ns = 0;
  }
  const bool was_running = running;
  while (progress.lead_ns > playback_lead_limit_ns && !stop_signal && running == was_running) {
    sleep_ns(std::min(progress.lead_ns - playback_lead_limit_ns, playback_sleep_slice_ns));
    pump_messages();
    const int64_t later = now();
    progress.lead_ns -= later - progress.reference;
    progress.reference = later;
  }
  if (was_running && (!running || stop_signal)) progress.lead_ns = 0;
}

float Engine::interpret_recording_line(const std::string& line, uint64_t& frame, bool& frame_record) {
  frame_record = false;
  const input_log::Record record = input_log::parse(line);
  switch (record.kind) {
    case input_log::RecordKind::frame:
      frame_record = true;
      frame = record.frame;
      return record.step;
    case input_log::RecordKind::button:
      host_->queue_button(record.button, record.state);
      return 0.0f;
    case input_log::RecordKind::axis:
      host_->queue_axis(record.axis, record.x, record.y);
      return 0.0f;
    case input_log::RecordKind::window:
      host_->place_window(record.left, record.top, record.width, record.height);
      return 0.0f;
    case input_log::RecordKind::refused:
      log_warn(log_category(), "Playback warning: ignoring the line {} ({})", line, record.problem);
      return 0.0f;
    case input_log::RecordKind::malformed:
      log_fatal(log_category(), "Unable to read past frame {} in the recording, failed on line {}", frame_count, line);
    case input_log::RecordKind::ignored:
      break;
  }
  return 0.0f;
}

void Engine::on_update(float step) {
  last_step = step;
  game_time += step * time_scale;

  // Taken off before the call, so a call may queue more (they run in this pass too)
  // or empty the queue.
  while (!deferred_calls.empty()) {
    auto call = std::move(deferred_calls.front());
    deferred_calls.pop_front();
    if (call) call();
  }

  std::vector<Timer> fired;
  std::vector<Timer> kept;
  for (Timer& timer : timers) {
    const float factor = timer.unscaled ? 1.0f : (scaled_timers_run ? time_scale : 0.0f);
    timer.remaining -= step * factor;
    (timer.remaining < 0.0f ? fired : kept).push_back(std::move(timer));
  }
  timers = std::move(kept);
  // Only now, so a timer that a callback adds is counted from the next update on.
  for (Timer& timer : fired) {
    if (timer.callback) timer.callback();
  }

  // Without a renderer no back end could draw the frame, so none is begun.
  if (!imgui_frame_started && imgui_context_ && host_->has_renderer()) {
    imgui_frame_started = true;
    ImGui::SetCurrentContext(imgui_context_);
    host_->begin_imgui_frame();
    ImGui::NewFrame();
  }

  const float scaled = step * time_scale;
  auto editor = editor_system();
  auto* hold = editor ? dynamic_cast<EditorHold*>(editor.get()) : nullptr;
  if (hold && !hold->update_systems) {
    editor->update(scaled);
    return;
  }
  for_each_system([scaled](System& system) { system.update(scaled); });
}

void Engine::on_render() {
  auto editor = editor_system();
  auto* hold = editor ? dynamic_cast<EditorHold*>(editor.get()) : nullptr;
  const bool editor_renders_alone = hold && !hold->render_systems;
  // The editor draws its interface before the frame is cleared.
  if (editor_renders_alone) editor->render();
  if (!host_->window_open() || !host_->has_renderer()) return;
  host_->clear_frame();
  if (!editor_renders_alone) for_each_system([](System& system) { system.render(); });
  host_->render_frame();
}

void Engine::on_stop() {
  for_each_system([](System& system) { system.shutdown(); });
}

void Engine::stop() {
  if (!running) return;
  running = false;
  if (auto events = std::dynamic_pointer_cast<EventSystem>(system_named("event"))) {
    events->trigger("on_engine_stop", Event{});
  }
  log_info(log_category(), "Engine stop requested; Initiating {}s shutdown delay..", shutdown_delay);
}

void Engine::drop_timers(const std::string& owner) {
  std::vector<Timer> dropped;
  std::vector<Timer> kept;
  for (Timer& timer : timers) (timer.owner == owner ? dropped : kept).push_back(std::move(timer));
  timers = std::move(kept);
  // Only now, so that a call may add timers of its own.
  for (Timer& timer : dropped) {
    if (timer.on_drop) timer.on_drop();
  }
}

void Engine::reload() {
  if (!running) return;
  pending_action = [this] {
    on_stop();
    deferred_calls.clear();
    timers.clear();
    if (host_->has_renderer()) host_->empty_particle_clouds();
    on_load();
    on_init();
  };
}

std::weak_ptr<Object> Engine::get_object(const std::string& category, const std::string& name) {
  return lookup::object(category, name);
}

std::weak_ptr<System> Engine::get_system(const std::string& name) const { return system_named(name); }

std::weak_ptr<Entity> Engine::get_entity(const std::string& name) const {
  auto found = registries.find("entity");
  if (found == registries.end() || !found->second) return {};
  return std::dynamic_pointer_cast<Entity>(found->second->get(name).lock());
}

std::weak_ptr<GameObject> Engine::get_game_object(const std::string& name) const {
  return std::dynamic_pointer_cast<GameObject>(get_object("entity", name).lock());
}

std::weak_ptr<Scene> Engine::get_scene(const std::string& name) const {
  return std::dynamic_pointer_cast<Scene>(get_object("entity", name).lock());
}

void Engine::remove_entity(const std::string& name) {
  auto found = registries.find("entity");
  if (found != registries.end() && found->second) found->second->remove(name);
}

void Engine::for_each_entity(const std::function<void(std::shared_ptr<Entity>)>& function) const {
  auto found = registries.find("entity");
  if (found == registries.end() || !found->second) return;
  found->second->for_each([&function](std::shared_ptr<Object> object) {
    if (auto entity = std::dynamic_pointer_cast<Entity>(object)) function(entity);
  });
}

namespace {
bool is_scene(const Entity& entity) { return dynamic_cast<const Scene*>(&entity) != nullptr; }
}  // namespace

void Engine::for_each_scene(const std::function<void(std::shared_ptr<Scene>)>& function) const {
  auto found = registries.find("entity");
  if (found == registries.end() || !found->second) return;
  RegistryBase& registry = *found->second;
  if (scene_list_.registry != &registry || scene_list_.generation != registry_generation) {
    scene_list_.scenes.clear();
    if (auto* entities = dynamic_cast<Registry<Entity>*>(&registry)) {
      // The registry keeps its scenes apart, so a change elsewhere costs no walk.
      for (const auto& [name, entity] : entities->members(&is_scene)) {
        if (auto scene = std::dynamic_pointer_cast<Scene>(entity)) scene_list_.scenes.emplace_back(name, scene);
      }
    } else {
      registry.for_each([this](std::shared_ptr<Object> object) {
        if (auto scene = std::dynamic_pointer_cast<Scene>(object)) scene_list_.scenes.emplace_back(scene->name, scene);
      });
    }
    scene_list_.registry = &registry;
    scene_list_.generation = registry_generation;
  }
  // A copy, since the function may add or remove scenes; one removed meanwhile is
  // not visited, as in the registry's own walks.
  const auto scenes = scene_list_.scenes;
  const uint64_t generation = registry_generation;
  for (const auto& [name, linked] : scenes) {
    auto scene = linked.lock();
    if (!scene) continue;
    if (registry_generation != generation && registry.get(name).lock() != scene) continue;
    function(scene);
  }
}

void Engine::for_each_game_object(const std::function<void(std::shared_ptr<GameObject>)>& function) const {
  for_each_entity([&function](std::shared_ptr<Entity> entity) {
    if (auto game_object = std::dynamic_pointer_cast<GameObject>(entity)) function(game_object);
  });
}

std::shared_ptr<System> Engine::system_named(const std::string& name) const {
  auto found = registries.find("system");
  if (found == registries.end() || !found->second) return nullptr;
  return std::dynamic_pointer_cast<System>(found->second->get(name).lock());
}

void Engine::for_each_system(const std::function<void(System&)>& function) const {
  auto found = registries.find("system");
  if (found == registries.end() || !found->second) return;
  found->second->for_each([&function](std::shared_ptr<Object> object) {
    if (auto system = std::dynamic_pointer_cast<System>(object)) function(*system);
  });
}

void Engine::write_persistent_store() {
  if (Persistent::is_open()) Persistent::write(true);
}

}  // namespace Corvale
