#pragma once

#include "core/ecs/entity.hpp"
#include "core/ecs/type.hpp"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Corvale {

class Scene;
class System;

// An object of the game world: subscribed to the systems it names exactly while it is
// active in the hierarchy.
class GameObject : public Type<Entity, GameObject> {
 public:
  static constexpr const char* type_key_text = "game_object";
  // "systems".
  static const Schema schema;

  void subscribe(const std::string& system_name);
  void unsubscribe(const std::string& system_name);
  // Every named system that exists, in name order.
  void for_each_system(const std::function<void(std::shared_ptr<System>)>& function);
  // The root of the linked chain when it is a scene.
  std::shared_ptr<Scene> get_scene() const;

  void on_removal(std::shared_ptr<Object> self) override;

  // Leaves every system it is in without touching `systems`, for a game object the
  // registry replaced under its name: no ghost keeps being processed.
  void leave_systems(const std::shared_ptr<Object>& self);

  std::set<std::string> systems;

 protected:
  // Joins its systems when active in the hierarchy now, leaves them when not.
  void activity_changed(bool active_in_hierarchy) override;
};

}  // namespace Corvale
