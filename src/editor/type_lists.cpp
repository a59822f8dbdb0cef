/*
 * Stores each layer's registration functions as pointers in one shared table; none of them is
 * called here, so filling the table registers nothing by itself.
 */
#include "editor/type_lists.hpp"

#include "components/component_types.hpp"
#include "core/engine_types.hpp"
#include "editor/editor_system.hpp"
#include "editor/views/view_hooks.hpp"
#include "editor/widgets/widget_hooks_install.hpp"
#include "game/systems/game_types.hpp"
#include "systems/system_types.hpp"

namespace Corvale {

void install_type_lists() {
  TypeListTable& table = type_list_table();
  // Empties the whole table first, so a repeated call leaves the same contents.
  table = {};
  table.engine = {&register_system_types, &register_component_types};
  table.game = {&game::register_game_types};
  table.editor = {&editor::register_types, &editor::install_widget_hooks, &editor::install_view_hooks};
}

}  // namespace Corvale
