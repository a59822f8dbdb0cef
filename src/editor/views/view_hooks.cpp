/*
 * Installs the entity editor, whatever name space is passed in.
 */
#include "editor/views/view_hooks.hpp"

#include "editor/views/entity_editor.hpp"

namespace Corvale::editor {

void install_view_hooks(const std::string&) { install_entity_editor(); }

}  // namespace Corvale::editor
