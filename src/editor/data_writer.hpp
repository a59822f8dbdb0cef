#pragma once

#include "utility/enums.hpp"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The writer behind "Save Data": every loaded object back to the data
// files, each as its differences from its ancestor, in the layout the loaders read.
//
// A save is all or nothing as far as the file system allows: every (path, text) is
// built first; a refused name or path, or an archetype that no inheritance order can
// list, fails the save before anything is written; then every file goes to a
// temporary beside its target, and only when all were written are they renamed over
// the targets. After a complete save, the files of the listed scene folders that the
// save did not write (an object moved or renamed away) are removed, with stale
// temporaries.
namespace Corvale {
class Object;
}

namespace Corvale::editor {

// One file of a save.
struct SaveFile {
  PathRoot root = PathRoot::data;
  // Relative to the root (PathRoot::none: as the engine read it, from the working
  // folder or absolute).
  std::string path;
  std::string text;
  std::filesystem::path target;  // resolved
};

// Something the save refused or failed at, and why.
struct SaveProblem {
  std::string what;
  std::string reason;

  friend bool operator==(const SaveProblem&, const SaveProblem&) = default;
};

struct SavePlan {
  std::vector<SaveFile> files;
  std::vector<SaveProblem> refused;
  std::vector<SaveProblem> failed;
  // The scene folders whose files this save owns (resolved).
  std::vector<std::filesystem::path> scene_folders;
  // The entity type keys the engine can load: a stale file of a scene folder is
  // removed only when it reads as an entry of one of them, so a file the loading
  // skipped (broken, or of a type not registered) is never lost.
  std::set<std::string> entity_types;
};

struct SaveReport {
  // False without an engine: nothing was tried.
  bool attempted = false;
  std::vector<std::string> written;
  std::vector<SaveProblem> refused;
  std::vector<SaveProblem> failed;
  // Files of listed scene folders that the save did not write, and stale temporaries.
  std::vector<std::string> removed;

  bool success() const { return attempted && refused.empty() && failed.empty(); }
  // "Saved 12 files" or "Nothing was saved: ..." for the dialog and the log.
  std::string summary() const;
};

// A name that may become part of a file path: not empty, without "/", "\", "..",
// control characters or a leading ".".
bool is_safe_name(const std::string& name);
// Whether the relative path, joined to the base folder and put in normal form, stays
// inside the base folder.
bool stays_inside(const std::filesystem::path& base, const std::string& relative);

// Objects the editor makes only to try something out on the running game (the cheats
// view's garden shake and its event stand-in): no save writes them, so a trial never
// becomes data. Held weakly; a reload forgets them with the objects.
void mark_transient(const std::shared_ptr<Object>& object);
bool is_transient(const Object* object);

// Builds every file of a save; touches nothing on disk.
SavePlan plan_save();
// Writes a plan: temporaries, renames, then the scene folders' stale files.
SaveReport write_plan(const SavePlan& plan);
// plan_save and write_plan; logs the result (info on success, error otherwise).
SaveReport save_json();

// The suffix of the temporaries beside their targets (".<file name>" + suffix).
inline constexpr const char* temporary_suffix = ".corvale-save";

}  // namespace Corvale::editor
