/*
 * Resolves names to live objects in two steps, from category to registry and from name to
 * instance, then casts to the class asked for. A missing engine, registry or instance passes
 * through as null, so callers test only the final pointer. The counters read here are process-wide
 * atomics.
 */
#include "core/ecs/lookup.hpp"

#include "core/ecs/component_map.hpp"
#include "core/ecs/entity.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"

namespace Corvale::lookup {

std::shared_ptr<RegistryBase> registry(const std::string& category) {
  auto engine = Engine::existing().lock();
  if (!engine) return {};
  // Uses find because operator[] would add an empty slot for an unknown category.
  auto found = engine->registries.find(category);
  return found == engine->registries.end() ? nullptr : found->second;
}

uint64_t lookups() { return registry_name_lookups.load(std::memory_order_relaxed); }

uint64_t component_searches() { return component_map_searches.load(std::memory_order_relaxed); }

std::shared_ptr<Object> object(const std::string& category, const std::string& name) {
  auto held = registry(category);
  return held ? held->get(name).lock() : nullptr;
}

std::shared_ptr<Entity> entity(const std::string& name) {
  return std::dynamic_pointer_cast<Entity>(object("entity", name));
}

std::shared_ptr<GameObject> game_object(const std::string& name) {
  // Game objects and scenes are filed under "entity" too, so only the cast tells them apart;
  // another class gives null.
  return std::dynamic_pointer_cast<GameObject>(object("entity", name));
}

std::shared_ptr<Scene> scene(const std::string& name) { return std::dynamic_pointer_cast<Scene>(object("entity", name)); }

std::shared_ptr<System> system(const std::string& name) {
  return std::dynamic_pointer_cast<System>(object("system", name));
}

void remove_entity(const std::string& name) {
  if (auto held = registry("entity")) held->remove(name);
}

}  // namespace Corvale::lookup
