#pragma once

#include "core/ecs/system.hpp"
#include "core/ecs/type.hpp"
#include "core/event.hpp"
#include "core/reflection/schema.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvale {

// Named events, delivered during the event system's own update, oldest first, to
// every listener of the name whose handle is still held. Events that listeners
// trigger are delivered in the same update, after those queued before them.
class EventSystem : public Type<System, EventSystem> {
 public:
  static constexpr const char* type_key_text = "event";
  static const Schema schema;

  using Listener = std::function<void(const Event&)>;
  // The subscription lives as long as this handle does.
  using Handle = std::shared_ptr<Listener>;

  Handle subscribe(const std::string& name, Listener listener);
  // Queues the event; nothing is delivered now, not even in the middle of a delivery.
  void trigger(const std::string& name, const Event& event);

  void initialize() override {}
  void update(float step) override;
  void render() override {}
  void shutdown() override {}

  // Every subscription ever made, per name, in subscription order; released handles
  // stay and are skipped.
  std::map<std::string, std::vector<std::weak_ptr<Listener>>> listeners;
  std::deque<std::pair<std::string, Event>> queue;
};

}  // namespace Corvale
