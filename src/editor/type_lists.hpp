#pragma once

namespace Corvale {

// Fills the engine's type-list table with every layer's registration list, in the
// engine's order of registration. The entry point calls it before the engine starts;
// test programs call it the same way, so they register exactly what the game does.
void install_type_lists();

}  // namespace Corvale
