#pragma once

#include <string>

namespace Corvale::editor {

// What the views give the layers below them: the entity editor that the reflected
// editor of a scene draws. Listed with the editor's types.
void install_view_hooks(const std::string& name_space);

}  // namespace Corvale::editor
