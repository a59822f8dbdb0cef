#pragma once

#include <string>

namespace Corvale {

// The engine systems, in the engine's order of registration: input, cursor, (audio),
// frame rate, render, (UI, animation, movement, transition), text, (particle). The
// entry point installs it in the engine list before the components' list; the systems
// of later layers join the table where the order puts them.
void register_system_types(const std::string& name_space);

}  // namespace Corvale
