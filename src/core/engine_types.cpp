/*
 * Registers each layer's types under its namespace by running the lists held in one shared table.
 * The lists must be in the table before register_all_types walks the engine, game and editor
 * groups in that order; one added later is not run by that call.
 */
#include "core/engine_types.hpp"

#include "core/ecs/game_object.hpp"
#include "core/ecs/scene.hpp"
#include "core/event_system.hpp"
#include "core/reflection/register_type.hpp"

namespace Corvale {

TypeListTable& type_list_table() {
  // Built on first use, so it exists whenever a caller first adds to it.
  static TypeListTable table;
  return table;
}

void register_engine_types(const std::string& name_space) {
  register_type<GameObject>(name_space);
  register_type<Scene>(name_space);
  register_type<EventSystem>(name_space);
  for (TypeList list : type_list_table().engine) list(name_space);
}

void register_game_types(const std::string& name_space) {
  for (TypeList list : type_list_table().game) list(name_space);
}

void register_editor_types(const std::string& name_space) {
  for (TypeList list : type_list_table().editor) list(name_space);
}

void register_all_types() {
  const std::string engine_space = "engine";
  const std::string game_space = "game";
  const std::string editor_space = "editor";
  register_engine_types(engine_space);
  register_game_types(game_space);
  register_editor_types(editor_space);
}

}  // namespace Corvale
