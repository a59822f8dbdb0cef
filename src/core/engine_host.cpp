/*
 * Gives hosts a default rest of at least 16 milliseconds on the calling thread.
 */
#include "core/engine_host.hpp"

#include <chrono>
#include <thread>

namespace Corvale {

void EngineHost::idle() { std::this_thread::sleep_for(std::chrono::milliseconds(16)); }

}  // namespace Corvale
