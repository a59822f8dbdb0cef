/*
 * Loads the objects that the game's data file names, all into the "game" namespace. Archetypes and
 * systems are listed as paths, and each path leads to a file of its own. Entities are written
 * inline in the data file, so their namespace is set after they are made and the data file is
 * noted as their source. Without an engine none of the loaders does anything.
 */
#include "game/game_loaders.hpp"

#include "core/data_loading.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "utility/log.hpp"

namespace Corvale::game {

namespace {

const std::string game_namespace = "game";

// T is the type handed to the file loader, list the key inside "archetypes", and kind the word
// passed along to describe the object. Data without "archetypes" loads nothing.
template <class T>
void load_archetype_list(const json::Value& game_data, std::string_view list, std::string_view kind) {
  if (!Engine::existing().lock()) return;
  const json::Value* archetypes = json::find(game_data, "archetypes");
  if (!archetypes) return;
  json::for_each(*archetypes, list, [kind](const json::Value& path) {
    loading::load_object_file<T>(loading::string_value(path), game_namespace, kind);
  });
}

}  // namespace

void load_component_archetypes(const json::Value& game_data) {
  load_archetype_list<Component>(game_data, "component", "component");
}

void load_entity_archetypes(const json::Value& game_data) {
  load_archetype_list<Entity>(game_data, "entity", "entity");
}

void load_systems(const json::Value& game_data) {
  if (!Engine::existing().lock()) return;
  // The game file lists its systems as plain paths.
  json::for_each(game_data, "systems", [](const json::Value& path) {
    loading::load_object_file<System>(loading::string_value(path), game_namespace, "system");
  });
}

void load_entities(const json::Value& game_data) {
  auto engine = Engine::existing().lock();
  if (!engine) return;
  log_info(log_category(), "Loading Game Entities");
  const std::string file = engine->game_json_path;
  json::for_each(game_data, "entities", [&file](const json::Value& entry) {
    // An entry that yields no object is passed over without a namespace or a noted source.
    if (auto entity = loading::load_inline_entry<GameObject>(entry, file, "game object")) {
      entity->set_namespace(game_namespace);
      loading::note_entity_source(entity->name, file, true);
    }
  });
}

}  // namespace Corvale::game
