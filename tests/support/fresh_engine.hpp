#pragma once

#include "core/engine.hpp"
#include "support/temp_home.hpp"

#include <memory>

namespace Corvale::testing {

// Clears what an earlier test left in the process-wide services (the window, the engine
// and the saved settings), makes the save folder under the temporary home so saving
// works at once, and returns a new engine with nothing registered.
std::shared_ptr<Engine> fresh_engine(const TempHome& home);

// The engine layer's own types, its systems' and its components', filed under "engine".
void register_engine_layer_types();

// Every layer's types, through the type lists the game installs at start-up.
void register_every_type();

}  // namespace Corvale::testing
