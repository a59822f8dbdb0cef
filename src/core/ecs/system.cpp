/*
 * Keeps a system's set of subscribed objects, calling a hook before each change and walking a copy
 * of it.
 */
#include "core/ecs/system.hpp"

#include "utility/log.hpp"

#include <vector>

namespace Corvale {

const Schema System::schema{0, {}};

void System::on_subscribe(std::shared_ptr<Object>) {}
void System::on_unsubscribe(std::shared_ptr<Object>) {}

void System::subscribe(const std::shared_ptr<Object>& object) {
  // A null or already subscribed object returns before the hook runs.
  if (!object || subscribers.count(object)) return;
  on_subscribe(object);
  log_trace(log_category(), "Subscribing {} to {} system", object->name, name);
  subscribers.insert(object);
}

void System::unsubscribe(const std::shared_ptr<Object>& object) {
  if (!subscribers.count(object)) return;
  on_unsubscribe(object);
  subscribers.erase(object);
}

void System::for_each_object(const std::function<void(std::shared_ptr<Object>)>& function) {
  const std::vector<std::shared_ptr<Object>> snapshot(subscribers.begin(), subscribers.end());
  for (const auto& object : snapshot) {
    // The snapshot's pointers keep objects alive, so this check, not expiry, skips those an
    // earlier call unsubscribed.
    if (subscribers.count(object)) function(object);
  }
}

}  // namespace Corvale
