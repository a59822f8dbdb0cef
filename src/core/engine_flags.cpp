/*
 * Reads the debug system's switch by a cross-cast from System to DebugSwitch, with every missing
 * link counting as off.
 */
#include "core/engine_flags.hpp"

#include "core/ecs/system.hpp"
#include "core/engine.hpp"

namespace Corvale {

bool debug_mode_on() {
  auto engine = Engine::existing().lock();
  if (!engine) return false;
  auto debug = engine->debug_system();
  auto* debug_switch = debug ? dynamic_cast<DebugSwitch*>(debug.get()) : nullptr;
  return debug_switch && debug_switch->enabled;
}

}  // namespace Corvale
