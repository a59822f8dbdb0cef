/*
 * Builds the game's objects from the data files and then starts them. Engine::on_load empties the
 * registries, then makes archetypes, systems, scenes with the entities of their folders, and
 * inline entities, in that order. Parents are linked in a last pass over all entities, because a
 * child can be read before its parent. Engine::on_init comes after a finished loading: it
 * initialises the systems and then announces the start through the event system.
 */
#include "core/data_loading.hpp"
#include "core/ecs/component.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "core/event_system.hpp"
#include "game/game_loaders.hpp"
#include "utility/filesystem.hpp"
#include "utility/log.hpp"

#include <algorithm>
#include <vector>

namespace Corvale {

namespace {

const std::string engine_namespace = "engine";

// Loads one list of the engine file's "archetypes" object, where each item is the path of a file.
// T is the type asked of each file, and a file without "archetypes" simply adds none.
template <class T>
void load_engine_archetypes(const json::Value& engine_data, std::string_view list, std::string_view kind) {
  const json::Value* archetypes = json::find(engine_data, "archetypes");
  if (!archetypes) return;
  json::for_each(*archetypes, list, [kind](const json::Value& path) {
    loading::load_object_file<T>(loading::string_value(path), engine_namespace, kind);
  });
}

// A scene is "engine/scenes/" + name + ".json"; every file of the folder of the same
// name is one of its entities. Only scenes that were made take a layer number.
void load_scene(const json::Value& entry, int32_t& layer) {
  const std::string name = loading::string_member(entry, "name");
  if (name.empty()) return;
  const std::string folder = "engine/scenes/" + name;
  // An entry without a name or without its scene file is passed over silently; only a file that
  // yields no scene is warned about below.
  if (!filesystem::is_file(PathRoot::data, folder + ".json")) return;
  std::shared_ptr<Scene> scene;
  {
    json::SourceFile source(folder + ".json");
    scene = Engine::create_from_json<Scene>(loading::read_data_file(folder + ".json")).lock();
  }
  if (!scene) {
    log_warn(log_category(), "Skipping the scene {}: {}.json holds no scene", name, folder);
    return;
  }
  loading::note_source(*scene, folder + ".json");
  // Counted up before use, so the first scene gets layer 1. If the list is A, B, C and B has no
  // file, A gets 1 and C gets 2.
  scene->layer = ++layer;
  log_trace(log_category(), "  loaded scene {} at layer {}", scene->name, scene->layer);
  const json::Value* active = json::find(entry, "active");
  // A scene is active only when its entry says true; a missing or non-boolean "active" leaves it
  // inactive.
  scene->set_active(active && active->IsBool() && active->GetBool());

  if (!filesystem::is_directory(PathRoot::data, folder)) return;
  // Sorted, so every run builds the scene the same way whatever the folder's order.
  std::vector<std::string> files = filesystem::list_files(PathRoot::data, folder);
  std::sort(files.begin(), files.end());
  std::vector<std::shared_ptr<Entity>> loaded;
  for (const std::string& file : files) {
    const std::string path = folder + "/" + file;
    const json::Document document = loading::read_data_file(path);
    json::SourceFile source(path);
    auto entity = Engine::create_from_json<Entity>(document).lock();
    if (!entity) {
      log_warn(log_category(), "Skipping {}: it holds no entity ({})", path, loading::describe_entry(document));
      // A bad file costs only its own entity; the rest of the folder still loads.
      continue;
    }
    loading::note_entity_source(entity->name, path, false);
    loaded.push_back(entity);
    loading::note_source(*entity, path);
    log_trace(log_category(), "    loaded entity {} into {}", entity->name, scene->name);
  }
  // An entity that names a parent keeps it, also when that parent is loaded later;
  // the final linking attaches it there. Adding it to the scene would overwrite it.
  for (const auto& entity : loaded) {
    if (entity->parent.empty()) scene->add_child(entity);
  }
}

}  // namespace

void Engine::on_load() {
  log_info(log_category(), "Engine loading ECS architecture cache files");
  loading::forget_sources();
  // Only the system registry is given a name to spare, "editor", so a reload does not destroy the
  // editor; the other registries are cleared without such a name.
  for (const auto& [category, registry] : registries) {
    if (registry) registry->clear(category == "system" ? "editor" : "");
  }
  entity_sources.clear();

  // Both documents stay alive for the whole function, as every stage below reads from them. Their
  // paths were set by on_start, which must have run first.
  const json::Document engine_data =
      loading::read_top_data_file(ecs_path, "engine data file", "ecs", settings.config_path);
  const json::Document game_data =
      loading::read_top_data_file(game_json_path, "game data file", "game_json", settings.config_path);

  // Archetypes come before systems and entities, since an object can be made from an archetype by
  // name. Within each stage the engine's data is loaded ahead of the game's.
  log_info(log_category(), "Loading component archetypes...");
  load_engine_archetypes<Component>(engine_data, "component", "component");
  game::load_component_archetypes(game_data);
  load_engine_archetypes<Entity>(engine_data, "entity", "entity");
  game::load_entity_archetypes(game_data);

  log_info(log_category(), "Loading systems...");
  // The engine file lists its systems as entries with a "path".
  json::for_each(engine_data, "systems", [](const json::Value& entry) {
    loading::load_object_file<System>(loading::string_member(entry, "path"), engine_namespace, "system");
  });
  game::load_systems(game_data);

  log_info(log_category(), "Loading scenes...");
  // The count starts afresh with each loading, so a reload numbers the scenes from 1 again.
  int32_t layer = 0;
  json::for_each(game_data, "scenes", [&layer](const json::Value& entry) { load_scene(entry, layer); });

  log_info(log_category(), "Loading entities...");
  json::for_each(engine_data, "entities", [this](const json::Value& entry) {
    auto entity = loading::load_inline_entry<GameObject>(entry, ecs_path, "game object");
    if (!entity) return;
    loading::note_entity_source(entity->name, ecs_path, true);
    // The parent is looked up only for the trace. One that is loaded later still shows as "no
    // parent" here and is attached by the linking pass below.
    if (auto parent = entity->get_parent().lock()) {
      log_trace(log_category(), "  loaded entity {} with parent {}", entity->name, parent->name);
    } else {
      log_trace(log_category(), "  loaded entity {} with no parent", entity->name);
    }
  });
  game::load_entities(game_data);

  // A pending action is set only while a reload runs, and the editor survives it.
  if (!pending_action && editor_loader) editor_loader();

  // Runs after every loader so that any parent that will exist can be found. For example, arm.json
  // naming the parent "lamp" is read before lamp.json; load_scene leaves arm unattached, and here
  // lamp is found, lacks a child "arm" and receives it. An entity whose named parent is absent
  // stays in the registry unattached.
  for_each_entity([](std::shared_ptr<Entity> entity) {
    auto parent = entity->get_parent().lock();
    if (!parent) {
      if (!entity->parent.empty()) {
        log_warn(log_category(), "The entity {} names the parent {}, which was not loaded", entity->name, entity->parent);
      }
      return;
    }
    // Children already attached, such as those load_scene gave to their scene, are not added a
    // second time.
    if (parent->children.count(entity->name) == 0) parent->add_child(entity);
  });
  if (loaded_observer) loaded_observer();
}

void Engine::on_init() {
  log_info(log_category(), "Initializing systems...");
  for_each_system([](System& system) {
    system.initialize();
    log_trace(log_category(), "  {}_system initialized", system.name);
  });
  log_info(log_category(), "Initializing game...");
  // Triggered only after every system has been initialised, so handlers of the event do not meet a
  // half-started system. Without an event system the start goes unannounced.
  if (auto events = std::dynamic_pointer_cast<EventSystem>(system_named("event"))) {
    events->trigger("on_engine_start", Event{});
  }
}

}  // namespace Corvale
