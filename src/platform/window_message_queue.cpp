/*
 * Keeps window messages in arrival order, merging runs of position or size messages at the back.
 */
#include "platform/window_message_queue.hpp"

namespace Corvale {

namespace {
bool replaces_its_own_kind(WindowMessage::Kind kind) {
  return kind == WindowMessage::Kind::cursor_move || kind == WindowMessage::Kind::move ||
         kind == WindowMessage::Kind::resize;
}
}  // namespace

void WindowMessageQueue::post(const WindowMessage& message) {
  // Only the newest message is compared, so order across kinds holds: move, key, move stays three
  // messages, while move, move becomes one.
  if (!messages_.empty() && messages_.back().kind == message.kind && replaces_its_own_kind(message.kind)) {
    messages_.back() = message;
    return;
  }
  messages_.push_back(message);
}

std::optional<WindowMessage> WindowMessageQueue::take() {
  if (messages_.empty()) return std::nullopt;
  WindowMessage message = messages_.front();
  messages_.pop_front();
  return message;
}

}  // namespace Corvale
