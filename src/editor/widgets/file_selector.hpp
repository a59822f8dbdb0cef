#pragma once

#include "utility/enums.hpp"

#include <functional>
#include <optional>
#include <string>

namespace Corvale::editor {

// A "Browse" button and its modal folder tree below `start` (relative to `root`).
// "Confirm" hands on_select the picked path relative to `start` with "/" separators;
// "Cancel" hands it "?". Only paths inside `start` can be confirmed and, with
// files_only, only regular files.
void show_file_selector(const std::string& label, const std::string& current, PathRoot root,
                        const std::string& start, const std::function<bool(const std::string&)>& on_select,
                        bool files_only = true);

// The path relative to `start`, "/" separated; empty when it is `start` itself or
// leads outside it.
std::optional<std::string> path_below(const std::string& path, const std::string& start);

// The path being picked in the open selector (start, "/" and the names below it).
std::string& file_selection();

}  // namespace Corvale::editor
