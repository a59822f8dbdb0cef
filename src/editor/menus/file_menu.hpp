#pragma once

#include "editor/menu.hpp"

#include <vector>

namespace Corvale::editor {

// The seven entries, built once and never changed.
const std::vector<MenuItem>& file_menu_items();

// The editor's "File" menu: save, reload data or Lua, run the game, return to the editor.
struct FileMenu : Menu<FileMenu> {
  static constexpr const char* title = "File";
  static const std::vector<MenuItem>& entries() { return file_menu_items(); }
};

}  // namespace Corvale::editor
