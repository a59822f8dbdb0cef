#pragma once

#include <memory>
#include <string>

namespace Corvale {

class Entity;
class GameObject;
class Object;
class RegistryBase;
class Scene;
class System;

// Name look-ups in the registries of the engine that exists (none is created): the
// object model resolves parents, children and systems through these. Each answers
// empty when the engine, the registry or the instance is missing, or the instance is
// of another class.
namespace lookup {
std::shared_ptr<RegistryBase> registry(const std::string& category);
std::shared_ptr<Object> object(const std::string& category, const std::string& name);
std::shared_ptr<Entity> entity(const std::string& name);
std::shared_ptr<GameObject> game_object(const std::string& name);
std::shared_ptr<Scene> scene(const std::string& name);
std::shared_ptr<System> system(const std::string& name);
// Names resolved by every registry so far, by any route (registry_name_lookups), so
// that benchmarks and tests can show what a steady frame asks for.
uint64_t lookups();
// Searches of entities' component maps by key so far (component_map_searches): typed
// look-ups through a map's index are not searches while the map stands.
uint64_t component_searches();
// Takes the instance out of the entity registry (its on_removal runs).
void remove_entity(const std::string& name);
}  // namespace lookup

}  // namespace Corvale
