#pragma once

#include "platform/window_message.hpp"

#include <cstddef>
#include <deque>
#include <optional>

namespace Corvale {

// The one queue of window messages: the GLFW callbacks post onto it as the events
// arrive, the main loop's pump takes them off one by one.
class WindowMessageQueue {
 public:
  // Appends a message. A cursor move, window move or resize that follows one of its own
  // kind replaces it: only the latest position counts, and a fast mouse would otherwise
  // post more moves per frame than the pump takes, so the queue would grow without end.
  void post(const WindowMessage& message);
  // The oldest message, removed from the queue.
  std::optional<WindowMessage> take();

  bool empty() const { return messages_.empty(); }
  size_t size() const { return messages_.size(); }
  void clear() { messages_.clear(); }

 private:
  std::deque<WindowMessage> messages_;
};

}  // namespace Corvale
