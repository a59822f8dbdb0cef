#pragma once

#include <string>
#include <vector>

namespace Corvale {

// One layer's list of register_type<T>(name_space) calls.
using TypeList = void (*)(const std::string& name_space);

// The lists of the layers above the core, in the order the entry point installs them
// before the engine starts: each group runs after the core's own list of the group.
struct TypeListTable {
  std::vector<TypeList> engine;
  std::vector<TypeList> game;
  std::vector<TypeList> editor;
};
TypeListTable& type_list_table();

// The core's engine types, then the installed engine lists.
void register_engine_types(const std::string& name_space);
void register_game_types(const std::string& name_space);
void register_editor_types(const std::string& name_space);
// The three groups with "engine", "game" and "editor": what the engine's start runs.
void register_all_types();

}  // namespace Corvale
