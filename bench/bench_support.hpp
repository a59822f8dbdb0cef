// What several benchmarks share to stand up an engine of their own: the stages of the
// engine's start-up are private, so one probe (befriended by the engine) reaches them.
#pragma once

#include "core/engine.hpp"

#include <filesystem>
#include <memory>

namespace Corvale {

// One definition for the whole benchmark program: the engine names it as a friend.
struct EngineProbe {
  static void on_load(Engine& engine) { engine.on_load(); }
  static void on_init(Engine& engine) { engine.on_init(); }
  static void on_update(Engine& engine, float step) { engine.on_update(step); }
};

namespace bench {

// A new engine with every engine, game and editor type registered, and nothing loaded.
std::shared_ptr<Engine> fresh_engine_with_types();

// Points the engine's two start-up files at those of a data folder laid out as shipped.
void point_at_data(Engine& engine, const std::filesystem::path& data);

// Creates every entry of a JSON array of systems, components and entities, in order.
void create_from_entries(const char* entries);

// Runs each registered system's initialize, as the engine's start-up would.
void initialize_all_systems();

// The console would drown the timings; the log file still gets every line.
void drop_console_sink();

}  // namespace bench
}  // namespace Corvale
