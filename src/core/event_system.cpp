#include "core/event_system.hpp"

#include "utility/log.hpp"

namespace Corvale {

const Schema EventSystem::schema{};

EventSystem::Handle EventSystem::subscribe(const std::string& name, Listener listener) {
  auto handle = std::make_shared<Listener>(std::move(listener));
  listeners[name].push_back(handle);
  return handle;
}

void EventSystem::trigger(const std::string& name, const Event& event) {
  log_trace(log_category(), "!- Event triggered: {}", name);
  queue.emplace_back(name, event);
}

void EventSystem::update(float /*step*/) {
  while (!queue.empty()) {
    // Taken off first, so a listener that updates the event system again cannot
    // deliver the same event twice.
    auto [name, event] = std::move(queue.front());
    queue.pop_front();
    auto found = listeners.find(name);
    if (found == listeners.end()) continue;
    // Listeners subscribed during this delivery wait for the next event of the name;
    // indexing survives the vector growing meanwhile.
    const std::size_t count = found->second.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (auto listener = found->second[i].lock()) (*listener)(event);
    }
  }
}

}  // namespace Corvale
