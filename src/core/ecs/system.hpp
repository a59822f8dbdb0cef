#pragma once

#include "core/ecs/object.hpp"
#include "core/reflection/schema.hpp"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Corvale {

// Base of every system: derive from Type<System, T>. Systems run in load order and
// are found by their type key.
class System : public virtual Object {
 public:
  static constexpr const char* category_text = "system";
  static const Schema schema;

  ~System() override = default;

  virtual void initialize() = 0;
  virtual void update(float step) = 0;
  virtual void render() = 0;
  virtual void shutdown() = 0;
  // Before the object joins `subscribers`.
  virtual void on_subscribe(std::shared_ptr<Object> object);
  // While the object is still in `subscribers`.
  virtual void on_unsubscribe(std::shared_ptr<Object> object);

  void subscribe(const std::shared_ptr<Object>& object);
  void unsubscribe(const std::shared_ptr<Object>& object);
  // Walks a snapshot, so the function may subscribe and unsubscribe; objects
  // unsubscribed during the walk are not visited any more.
  void for_each_object(const std::function<void(std::shared_ptr<Object>)>& function);

  // Ordered by identity; the order of a walk has no meaning.
  std::set<std::shared_ptr<Object>> subscribers;
  // Event subscriptions and input listeners live as long as their handles; released
  // before the subscribers when the system goes.
  std::vector<std::shared_ptr<void>> handles;
};

}  // namespace Corvale
