#pragma once

#include "editor/saved_state.hpp"
#include "utility/enums.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// The writer behind "Save Data": every object of the data back to the data files, each
// as its differences from its ancestor, in the layout the loaders read. What it writes
// is what the files held with the designer's changes (SavedState): a save without
// changes leaves every file as it is.
//
// A save is all or nothing as far as the file system allows: every (path, text) is
// built first; a refused name or path, a read-only file, an object two files give, or
// an archetype that no inheritance order can list, fails the save before anything is
// written. Then only the files whose text changed go to temporaries beside their
// targets; the originals are kept aside while the temporaries are renamed over them
// and the files the save removes are moved aside, and a failure on the way puts every
// original back. The originals go only once everything is in place.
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
  // Files of scene folders the save removes: where the data held an object that the
  // designer removed or moved to another scene.
  std::vector<std::filesystem::path> removals;
  // What the files will hold, for the saved state once the save is complete.
  SavedObjects objects;
};

// Where the files on disk are after a save.
enum class DiskState {
  untouched,  // nothing was changed (refused, failed before anything was replaced, or no change)
  saved,      // every file is as the save meant it
  restored,   // the save failed midway and every file was put back as it was
  mixed,      // the save failed midway and some files could not be put back
};

struct SaveReport {
  // False without an engine: nothing was tried.
  bool attempted = false;
  // The files whose text changed and were replaced or made.
  std::vector<std::string> written;
  // The files that already held what the save would write: not touched.
  std::size_t unchanged = 0;
  std::vector<SaveProblem> refused;
  std::vector<SaveProblem> failed;
  // The files of scene folders the save removed (see SavePlan::removals), and stale
  // temporaries of an earlier save.
  std::vector<std::string> removed;
  DiskState disk = DiskState::untouched;
  // Files that could not be put back after a failure (disk is mixed).
  std::vector<std::string> not_restored;

  bool success() const { return attempted && refused.empty() && failed.empty(); }
  // One line for the dialog and the log: what was saved, or that nothing was, and in
  // which state the files on disk are.
  std::string summary() const;
};

// A name that may become part of a file path: not empty, without "/", "\", "..",
// control characters or a leading ".".
bool is_safe_name(const std::string& name);
// Whether the relative path, joined to the base folder and put in normal form, stays
// inside the base folder.
bool stays_inside(const std::filesystem::path& base, const std::string& relative);

// Builds every file of a save; touches nothing on disk.
SavePlan plan_save();

// What a save would do now, without doing it.
struct SavePreview {
  std::vector<std::string> changed;  // files whose text would change, or be made
  std::vector<std::string> removed;  // files it would remove
  std::vector<SaveProblem> refused;
  std::vector<SaveProblem> failed;
  std::size_t unchanged = 0;
};
SavePreview preview_save();
// Writes a plan: temporaries, renames, removals (see above).
SaveReport write_plan(const SavePlan& plan);
// plan_save and write_plan; logs the result (info on success, error otherwise) and,
// when the save is complete, makes what it wrote the saved state.
SaveReport save_json();

// The suffixes of a save's temporaries and of the originals it keeps aside, beside
// their targets (".<file name>" + suffix).
inline constexpr const char* temporary_suffix = ".corvale-save";
inline constexpr const char* original_suffix = ".corvale-original";

// The renames a save makes; tests put a failing one here.
using RenameFunction = std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>;
RenameFunction& save_rename();

}  // namespace Corvale::editor
