#pragma once

#include "editor/data_writer.hpp"

#include <string>
#include <vector>

// The lists of a save's dialogs: which files it writes, removes, refuses or fails at.
namespace Corvale::editor {

struct SaveList {
  std::string heading;
  std::vector<std::string> lines;
};

// A report's lists, in the order the designer reads them: what went wrong first.
std::vector<SaveList> report_lines(const SaveReport& report);
// A preview's lists: what the save would refuse, remove and change.
std::vector<SaveList> preview_lines(const SavePreview& preview);
// A path as the dialogs show it: under the data folder, relative to it.
std::string shown_path(const std::string& path);

// The non-empty lists inside a scrolling region at most `most_height` pixels high (and
// most of the screen wide), so that a dialog holding them fits the screen.
void show_save_lists(const std::vector<SaveList>& lists, float most_height);

}  // namespace Corvale::editor
