/*
 * Keeps membership on two sides: the names in `systems` and the subscribers held by each System.
 * Both the object and its systems are found by name through the engine's registries. Subscribing
 * and unsubscribing edit both sides, while a change of activity edits only the systems' side, so
 * the names remain for the next activation.
 */
#include "core/ecs/game_object.hpp"

#include "core/ecs/lookup.hpp"
#include "core/ecs/scene.hpp"
#include "core/ecs/system.hpp"
#include "core/engine.hpp"
#include "core/reflection/binding.hpp"

#include <vector>

namespace Corvale {

const Schema GameObject::schema{3, {bind<&GameObject::systems>("systems")}};

void GameObject::subscribe(const std::string& system_name) {
  if (systems.count(system_name)) return;
  if (Engine::existing().expired()) return;
  auto self = lookup::game_object(name);
  if (self.get() != this) return;
  auto system = lookup::system(system_name);
  if (!system) return;
  system->subscribe(self);
  systems.insert(system_name);
}

void GameObject::unsubscribe(const std::string& system_name) {
  if (!systems.count(system_name)) return;
  if (Engine::existing().expired()) return;
  auto self = lookup::game_object(name);
  if (self.get() != this) return;
  // The name goes even when the system no longer exists, whereas subscribe stores no name for an
  // unknown system.
  if (auto system = lookup::system(system_name)) system->unsubscribe(self);
  systems.erase(system_name);
}

void GameObject::for_each_system(const std::function<void(std::shared_ptr<System>)>& function) {
  if (Engine::existing().expired()) return;
  // A copy, since the function may unsubscribe and so erase from `systems` during the walk.
  const std::set<std::string> names = systems;
  for (const auto& system_name : names) {
    if (auto system = lookup::system(system_name)) function(system);
  }
}

std::shared_ptr<Scene> GameObject::get_scene() const {
  std::shared_ptr<Entity> root;
  // Each ancestor overwrites the one before, so the last visited remains; with none, the result is
  // null.
  for_each_ancestor([&](const std::shared_ptr<Entity>& ancestor) { root = ancestor; });
  return std::dynamic_pointer_cast<Scene>(root);
}

void GameObject::activity_changed(bool active_in_hierarchy) {
  if (Engine::existing().expired()) return;
  auto self = lookup::game_object(name);
  // Only the instance filed under our name acts; a copy that is not registered, or an
  // object replaced under its name, must not subscribe.
  if (!self || self.get() != this) return;
  for_each_system([&](const std::shared_ptr<System>& system) {
    if (active_in_hierarchy) {
      system->subscribe(self);
    } else {
      system->unsubscribe(self);
    }
  });
}

void GameObject::leave_systems(const std::shared_ptr<Object>& self) {
  for_each_system([&](const std::shared_ptr<System>& system) { system->unsubscribe(self); });
}

void GameObject::on_removal(std::shared_ptr<Object> self) {
  // The object must still be filed here: unsubscribe finds it by name and would otherwise return
  // early, leaving it subscribed. The copy is needed because unsubscribe erases from `systems`.
  const std::set<std::string> names = systems;
  for (const auto& system_name : names) unsubscribe(system_name);
  Entity::on_removal(self);
}

}  // namespace Corvale
