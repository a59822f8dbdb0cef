#pragma once

#include "core/ecs/system_handle.hpp"
#include "core/engine_host.hpp"
#include "core/engine_settings.hpp"
#include "core/timer.hpp"
#include "utility/json.hpp"  // object model: entries for create_from_json

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>  // object model
#include <string>
#include <vector>

struct ImGuiContext;

namespace Corvale {

class Object;        // object model
class RegistryBase;  // object model
class Entity;
class GameObject;
class Scene;
class System;

// True while a Dear ImGui frame has begun and not yet been drawn. The update begins a
// frame only while it is false; the renderer clears it after drawing the interface.
extern bool imgui_frame_started;

// The process-wide engine: the registries, the game clock, timers and deferred calls,
// and the main loop in the run mode chosen by the entry point.
class Engine {
 public:
  // Steady-clock nanoseconds.
  using Clock = std::function<int64_t()>;

  Engine();
  virtual ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Creates the engine on first request.
  static std::weak_ptr<Engine> get();
  // The engine when one was made; empty otherwise. Lower layers use this so that
  // asking never creates it.
  static std::weak_ptr<Engine> existing();
  // Drops the process-wide engine; tests start each case from none.
  static void destroy_instance();

  // First start, then load, initialise and run. Returns when the run has ended, with
  // the process's exit code: 0, or 1 when a playback found nothing to play.
  int start(const EngineSettings& settings);
  // Ends the run after the shutdown delay; nothing while not running.
  void stop();
  // Reloads all data after the current frame (play and edit loops).
  void reload();
  // Takes every timer of the owner out without running it, then calls the on_drop of
  // each, in their order.
  void drop_timers(const std::string& owner);
  void load_lua_functions();
  std::string get_game_json_path() const;
  std::vector<std::string> get_lua_function_names() const;

  // The window and renderer side, installed by the platform layer; headless without.
  void set_host(std::shared_ptr<EngineHost> host);
  EngineHost& host() { return *host_; }
  void set_clock(Clock clock);
  // How the loops wait, given nanoseconds: the playback's hold on a frame and the
  // pacing of the other loops. A real sleep unless a test installs its own.
  using Sleeper = std::function<void(int64_t)>;
  void set_sleeper(Sleeper sleeper);
  void sleep_ns(int64_t duration) const;
  int64_t now() const { return clock_(); }
  // Safe inside a signal handler: the loop asks the engine to stop at its next pass.
  static void request_stop_from_signal();

  // Where a playback stands between two lines of its recording.
  struct PlaybackProgress {
    // Recorded time played so far minus real time passed, in integer nanoseconds: a
    // float would round the loop's own small steps away once the lead is large.
    int64_t lead_ns = 0;
    int64_t reference = 0;  // the stamp the lead was last brought up to
    uint64_t frame_records = 0;
    // A stop request has been seen: the shutdown delay is counting down.
    bool stopping = false;
  };

  // Name look-ups; each answers empty for a missing registry or name, or an object
  // of another class, and logs nothing.
  static std::weak_ptr<Object> get_object(const std::string& category, const std::string& name);
  std::weak_ptr<System> get_system(const std::string& name) const;
  std::weak_ptr<Entity> get_entity(const std::string& name) const;
  std::weak_ptr<GameObject> get_game_object(const std::string& name) const;
  std::weak_ptr<Scene> get_scene(const std::string& name) const;
  void remove_entity(const std::string& name);
  // In the entity registry's order (by name).
  void for_each_entity(const std::function<void(std::shared_ptr<Entity>)>& function) const;
  void for_each_scene(const std::function<void(std::shared_ptr<Scene>)>& function) const;
  void for_each_game_object(const std::function<void(std::shared_ptr<GameObject>)>& function) const;

  // ---- object model: registries and look-ups ----
  // Typed look-ups; bodies in core/engine_lookups.hpp and core/engine_lookups.cpp.
  // Each answers empty when the engine (none is made), the registry or the object is
  // missing, or the object is not a T.
  // The "system" instance named like T's type key.
  template <class T>
  static std::weak_ptr<T> get_system();
  // A new instance of T's type, made by the registry of T's category.
  template <class T>
  static std::weak_ptr<T> create(const std::string& name = "",
                                 const std::optional<std::string>& archetype = std::nullopt);
  // The object an entry makes (or existing, refined) in the registry its "class" names.
  static std::weak_ptr<Object> create_from_json(const json::Value& entry,
                                                const std::shared_ptr<Object>& existing = nullptr);
  template <class T>
  static std::weak_ptr<T> create_from_json(const json::Value& entry,
                                           const std::shared_ptr<Object>& existing = nullptr);

  // One registry per category: "component", "entity", "system".
  std::map<std::string, std::shared_ptr<RegistryBase>> registries;
  // The systems named "editor" and "debug", kept as handles that follow the registries,
  // for callers that ask every frame or on every input.
  std::shared_ptr<System> editor_system() { return editor_handle_.get(registries); }
  std::shared_ptr<System> debug_system() { return debug_handle_.get(registries); }
  // ---- end of object model ----

  float time_scale = 1.0f;
  bool scaled_timers_run = true;  // false: scaled timers stand still
  float game_time = 0.0f;
  float last_step = 0.0f;
  bool suspended = false;  // no update, render or frame count while set
  EngineMode mode = EngineMode::play;
  std::map<std::string, std::string> lua_functions;
  bool running = false;
  uint64_t frame_count = 0;
  EngineSettings settings;
  std::string ecs_path;
  std::string game_json_path;
  float shutdown_delay = 0.0f;
  int64_t start_time = 0;
  std::function<void()> pending_action;
  std::deque<std::function<void()>> deferred_calls;
  std::vector<Timer> timers;

  // Where each entity of the data files was read from, by entity name: a file of its
  // scene's folder (relative to the data folder), or inline in the engine or the game
  // data file. Two sources under one name mean two files gave that name. Filled by
  // every loading, for the editor's save, which writes each entity back where it was.
  struct EntitySource {
    std::string file;
    bool inline_entry = false;
  };
  std::map<std::string, std::vector<EntitySource>> entity_sources;

  // Installed by the editor layer: creates the editor system from its own file. The
  // first start's loading calls it; a reload keeps the editor it made.
  std::function<void()> editor_loader;
  // Installed by the editor layer: called at the end of every loading, before any
  // system starts, while every object is as the data files describe it.
  std::function<void()> loaded_observer;

  // The longest step an update is given, in seconds.
  static constexpr float max_step = 0.033f;

 private:
  // The Lua texts of the scripts file as read (start-up reads it once for its shaders too).
  void load_lua_functions(const json::ReadResult& read);
  friend struct EngineProbe;  // tests drive the private stages one by one

  void on_start();
  void on_load();
  void on_init();
  // The first start's set-up (once), then loading and initialising.
  void prepare(const EngineSettings& settings);
  int run();
  // After the loop: every system shut down, the settings store written.
  void end_run();
  void on_update(float step);
  void on_render();
  void on_stop();
  // The step of a frame record (0 for every other line) and, for one, its number.
  float interpret_recording_line(const std::string& line, uint64_t& frame, bool& frame_record);

  void create_imgui_context();
  void install_critical_error_handler();
  void pump_messages();
  void standard_loop(int64_t previous);
  void edit_setup();
  void edit_loop(int64_t previous);
  int playback_loop(int64_t reference);
  // Plays one line of a recording: queues its input, or plays and paces its frame.
  // False once a stop request's shutdown delay has run out: the playback ends there.
  bool play_recording_line(const std::string& line, PlaybackProgress& progress);
  // Holds a played frame while the playback runs ahead of the recording by more than
  // the limit: sleeps and pumps the window's messages. A stop request ends the hold,
  // so that the shutdown delay starts at once.
  void playback_wait(PlaybackProgress& progress);
  // Sleeps out the rest of the frame period when a pass came in well under it (the
  // frame was not held by presenting); the stamp then moves to the period's end.
  void pace(int64_t previous, int64_t& stamp);
  // Runs the pending action between frames; the next step starts after it.
  void run_pending_action(int64_t& previous);
  void write_persistent_store();
  // The system instance of that name; empty when there is none.
  std::shared_ptr<System> system_named(const std::string& name) const;
  // Every system in load order.
  void for_each_system(const std::function<void(System&)>& function) const;

  std::shared_ptr<EngineHost> host_;
  Clock clock_;
  Sleeper sleeper_;
  // Dear ImGui keeps pointers to these, so they live as long as its context.
  std::string imgui_ini_path_;
  std::string imgui_log_path_;
  ImGuiContext* imgui_context_ = nullptr;

  // The scenes as the entity registry filed them when the registries last changed, so
  // that a frame walks its few scenes instead of every entity.
  struct SceneList {
    const RegistryBase* registry = nullptr;
    uint64_t generation = 0;
    std::vector<std::pair<std::string, std::weak_ptr<Scene>>> scenes;
  };
  mutable SceneList scene_list_;
  SystemHandle editor_handle_{"editor"};
  SystemHandle debug_handle_{"debug"};
};

}  // namespace Corvale

// Object model: the bodies of the typed look-ups.
#include "core/engine_lookups.hpp"
