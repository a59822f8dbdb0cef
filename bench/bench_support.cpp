/*
 * Brings an engine up for a benchmark in stages: a fresh instance with its types registered comes
 * first, then either the start-up paths or JSON entries, then the systems' own initialize.
 */
#include "bench_support.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/system.hpp"
#include "core/engine_types.hpp"
#include "editor/type_lists.hpp"
#include "utility/json.hpp"

#include <spdlog/spdlog.h>

namespace Corvale::bench {

std::shared_ptr<Engine> fresh_engine_with_types() {
  // The old instance has to go first, or get() could hand back an engine still holding an earlier
  // benchmark's state.
  Engine::destroy_instance();
  auto engine = Engine::get().lock();
  install_type_lists();
  register_all_types();
  return engine;
}

void point_at_data(Engine& engine, const std::filesystem::path& data) {
  engine.ecs_path = (data / "engine/core/ecs.json").string();
  engine.game_json_path = (data / "game/game.json").string();
}

void create_from_entries(const char* entries) {
  const json::Document document = json::parse(entries);
  for (const auto& entry : document.GetArray()) Engine::create_from_json(entry);
}

void initialize_all_systems() {
  lookup::registry("system")->for_each([](std::shared_ptr<Object> object) {
    // The cast yields null for an object that is not a System, which is then skipped.
    if (auto system = std::dynamic_pointer_cast<System>(object)) system->initialize();
  });
}

void drop_console_sink() {
  if (auto logger = spdlog::get("Corvale Log"); logger && !logger->sinks().empty()) {
    logger->sinks().erase(logger->sinks().begin());
  }
}

}  // namespace Corvale::bench
