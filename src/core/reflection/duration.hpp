#pragma once

#include <chrono>

namespace Corvale {

// A duration member: float seconds in memory and in JSON. Its binding shows no
// editor widget.
using Seconds = std::chrono::duration<float>;

}  // namespace Corvale
