#pragma once

#include "core/event.hpp"

#include <functional>

namespace Corvale {

class Window;

using InputCallback = std::function<void(const Event&)>;

// Hands every queued button event, then every queued axis event, in arrival order to
// the callbacks (sender empty, data the queued event) and empties both queues. In
// record mode each event is first written to the input log as it is handed over.
// Without an engine or a platform window the queues stay as they are.
void process_events(Window& window, const InputCallback& on_button, const InputCallback& on_axis);

}  // namespace Corvale
