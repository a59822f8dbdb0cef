#pragma once

#include "platform/platform_window.hpp"
#include "utility/enums.hpp"

namespace Corvale::testing {

// Puts a button change on the window's queue, as the native window would on a key or
// mouse button; the input system takes it on its next update.
void queue_button(PlatformWindow& platform, Button button, ButtonState state);

// Puts a cursor move (in window pixels) on the window's queue.
void queue_cursor(PlatformWindow& platform, float x, float y);

}  // namespace Corvale::testing
