#pragma once

#include <string>

namespace Corvale {

// The sixteen engine components, in the engine's order of registration. The entry
// point installs it in the engine list after the systems' lists.
void register_component_types(const std::string& name_space);

}  // namespace Corvale
