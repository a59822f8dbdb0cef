#pragma once

#include <memory>

namespace Corvale {

class Object;

// Base of every event payload; listeners cast to the payload they expect and skip
// their work when the cast fails.
class EventData {
 public:
  virtual ~EventData() = 0;
};
inline EventData::~EventData() = default;

// What listeners receive: the object the event is about and its payload, either of
// which may be empty. Copies share both.
struct Event {
  Event() = default;
  Event(std::shared_ptr<Object> sender, std::shared_ptr<EventData> data)
      : sender(std::move(sender)), data(std::move(data)) {}

  std::shared_ptr<Object> sender;
  std::shared_ptr<EventData> data;
};

}  // namespace Corvale
