#pragma once

#include <string>

namespace Corvale::editor {

// Gives the reflection core's widgets what they need of the editor and the layers
// below it (the confirmation dialogs, the object creator, the renderer's debug
// drawing, the texture pickers, the wave and cloud forms), and empties the widgets'
// address-keyed state now and at every reload. Listed with the editor's types, so it
// runs whenever an engine registers them.
void install_widget_hooks(const std::string& name_space);

}  // namespace Corvale::editor
