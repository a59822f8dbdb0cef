// Writing a save plan to disk: only what changed, all of it or nothing.
#include "editor/data_writer.hpp"

#include "core/engine.hpp"
#include "utility/log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace Corvale::editor {

namespace fs = std::filesystem;

namespace {

// In the target's own folder, so that the later rename stays inside one folder: "maps/town.json"
// with the suffix ".x" gives "maps/.town.json.x".
fs::path beside(const fs::path& target, const char* suffix) {
  return target.parent_path() / ("." + target.filename().string() + suffix);
}

// Recognizes the names beside() makes with temporary_suffix. The length test asks for at least one
// character between the leading dot and the suffix.
bool is_temporary_name(const std::string& name) {
  const std::string suffix = temporary_suffix;
  return name.size() > suffix.size() + 1 && name.front() == '.' &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// No value when the file can't be opened, which differs from an empty string, an existing file of
// no bytes: the callers compare the text with what the plan holds.
std::optional<std::string> bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file nobody may write: the designer keeps it as it is. Asked of the mode, not of
// access(): a privileged process could write it all the same.
bool is_read_only(const fs::file_status& status) {
  constexpr auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (status.permissions() & writable) == fs::perms::none;
}

// The whole text into a new file with the given mode; the error text when it could
// not be written.
std::string write_file(const fs::path& path, const std::string& text, std::optional<mode_t> mode) {
  // O_TRUNC also lets it write over a temporary that an earlier save left under the same name.
  // Without a given mode, 0666 less the umask stays.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return std::strerror(errno);
  std::string_view rest(text);
  // The error text is taken before close(), which may set errno anew.
  const auto fail = [descriptor] {
    const std::string error = std::strerror(errno);
    ::close(descriptor);
    return error;
  };
  // The mode of the file it replaces, so that a save changes the text and nothing else.
  if (mode && ::fchmod(descriptor, *mode) != 0) return fail();
  // write() may take less than it was given: of 10 bytes it may take 6, and the next turn offers
  // the remaining 4.
  while (!rest.empty()) {
    const ssize_t written = ::write(descriptor, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  // The text must reach the disk before write_plan renames the file into place, or a crash could
  // leave the target's name on an incomplete file.
  if (::fsync(descriptor) != 0) return fail();
  if (::close(descriptor) != 0) return std::strerror(errno);
  return {};
}

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// One file the save replaces, makes or removes.
struct Change {
  fs::path target;
  const std::string* text = nullptr;  // none: the file is removed
  // Stays false for a target that isn't there yet: nothing is moved aside then, and an undo
  // deletes the new file.
  bool exists = false;
  // Read from the existing file and given to its temporary; empty for a new file.
  std::optional<mode_t> mode;
  fs::path temporary;
  fs::path original;  // where the file it replaces or removes is kept meanwhile
  // This and the next mark record how far the renames came for this file, and undo() goes by them.
  bool original_aside = false;
  bool placed = false;
};

// The renames of a save, undone in reverse when one fails.
class Swap {
 public:
  explicit Swap(std::vector<Change>& changes) : changes_(changes) {}

  // Every original aside and every new text in place; false at the first failure.
  bool run(SaveReport& report) {
    for (Change& change : changes_) {
      if (change.exists) {
        if (auto error = save_rename()(change.target, change.original)) {
          report.failed.push_back({change.target.string(), "it could not be moved aside: " + error.message()});
          return false;
        }
        // Set right after the rename, so that a failure in the second rename still has undo()
        // bring the original back.
        change.original_aside = true;
      }
      if (change.text) {
        if (auto error = save_rename()(change.temporary, change.target)) {
          report.failed.push_back({change.target.string(), "it could not be replaced: " + error.message()});
          return false;
        }
        change.placed = true;
      }
    }
    return true;
  }

  // Puts every original back; the files it could not put back are reported.
  void undo(SaveReport& report) {
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
      // A file that was new has no original to cover it, so it is deleted.
      if (change->placed && !change->exists) {
        std::error_code error;
        fs::remove(change->target, error);
        if (error) report.not_restored.push_back(change->target.string());
        change->placed = false;
      }
      if (change->original_aside) {
        // Renaming the original over the target replaces the new text in one step, so no delete
        // comes first. A true value here is an error.
        if (save_rename()(change->original, change->target)) {
          report.not_restored.push_back(change->target.string());
        } else {
          change->original_aside = false;
          change->placed = false;
        }
      }
    }
  }

 private:
  std::vector<Change>& changes_;
};

}  // namespace

// Returns a reference to one shared function, so assigning to it changes the rename that both
// run() and undo() use.
RenameFunction& save_rename() {
  static RenameFunction rename = [](const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return error;
  };
  return rename;
}

// Success is settled before the disk state is looked at, so the switch is reached by failed saves
// only.
std::string SaveReport::summary() const {
  if (!attempted) return "Nothing was saved: there is no engine.";
  if (success()) {
    if (written.empty() && removed.empty()) {
      return fmt::format("Nothing to save: the {} files already hold the data.", unchanged);
    }
    std::string text = fmt::format("Saved {} changed files; {} files were already up to date.", written.size(), unchanged);
    if (!removed.empty()) text += fmt::format(" Removed {} files.", removed.size());
    return text;
  }
  switch (disk) {
    case DiskState::restored:
      return fmt::format("The save failed and was undone: {} failed. Every file on disk is as it was before the save.",
                         failed.size());
    case DiskState::mixed:
      return fmt::format("The save failed and could not be wholly undone: {} files could not be put back as they "
                         "were (listed below); the others are as they were before the save.",
                         not_restored.size());
    case DiskState::untouched:
    case DiskState::saved:
      break;
  }
  return fmt::format("Nothing was saved: {} refused, {} failed. The files on disk are as they were.", refused.size(),
                     failed.size());
}

// Works in stages, and each must pass before the next: the plan's own problems, duplicate targets,
// a look at the files on disk, the temporaries, the renames, the clean-up. Until Swap runs, no
// target is replaced or removed.
SaveReport write_plan(const SavePlan& plan) {
  SaveReport report;
  report.attempted = true;
  report.refused = plan.refused;
  report.failed = plan.failed;
  if (!report.refused.empty() || !report.failed.empty()) return report;

  std::set<fs::path> targets;
  for (const SaveFile& file : plan.files) {
    // insert() says false for a target already met; two files for one path would otherwise
    // overwrite each other.
    if (!targets.insert(file.target).second) {
      report.failed.push_back({file.target.string(), "two objects of this save would be written to this file"});
    }
  }
  if (!report.failed.empty()) return report;

  // What changes: files whose text differs, and files the save removes.
  std::vector<Change> changes;
  // Fills in what is known of the file on disk and says whether the change may go on. A missing
  // file passes with exists still false and no mode.
  const auto look_at = [&report](Change& change) {
    std::error_code error;
    // The status of the link itself, not of what it points to: a symbolic link is reported as not
    // a regular file rather than replaced.
    const fs::file_status status = fs::symlink_status(change.target, error);
    if (error || !fs::exists(status)) return true;
    if (!fs::is_regular_file(status)) {
      report.failed.push_back({change.target.string(), "it is not a regular file"});
      return false;
    }
    if (is_read_only(status)) {
      report.refused.push_back({change.target.string(),
                                change.text ? "it is read-only; the save replaces no file made read-only"
                                            : "it is read-only; the save removes no file made read-only"});
      return false;
    }
    change.exists = true;
    change.mode = static_cast<mode_t>(status.permissions() & fs::perms::mask);
    change.original = beside(change.target, original_suffix);
    return true;
  };
  for (const SaveFile& file : plan.files) {
    // Same bytes: the file drops out of the changes here, before the read-only test, so an
    // unchanged read-only file doesn't stop the save.
    if (auto held = bytes_of(file.target); held && *held == file.text) {
      ++report.unchanged;
      continue;
    }
    Change change;
    change.target = file.target;
    change.text = &file.text;
    change.temporary = beside(file.target, temporary_suffix);
    if (look_at(change)) changes.push_back(std::move(change));
  }
  for (const fs::path& removal : plan.removals) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(removal, error))) continue;
    Change change;
    change.target = removal;
    if (look_at(change)) changes.push_back(std::move(change));
  }
  // The loops above went on past a problem, so the report names all the files they turned down at
  // once.
  if (!report.refused.empty() || !report.failed.empty()) return report;

  // Every new text to a temporary first; nothing is replaced unless all were written.
  std::set<fs::path> folders;
  std::vector<fs::path> temporaries;
  for (Change& change : changes) {
    if (!change.text) continue;
    const fs::path folder = change.target.parent_path();
    std::error_code error;
    if (!folder.empty() && folders.insert(folder).second) fs::create_directories(folder, error);
    if (error) {
      report.failed.push_back({change.target.string(), "its folder could not be made: " + error.message()});
      break;
    }
    const std::string problem = write_file(change.temporary, *change.text, change.mode);
    // Listed before the problem is looked at, so that a half-written temporary is removed too.
    temporaries.push_back(change.temporary);
    if (!problem.empty()) {
      report.failed.push_back({change.target.string(), problem});
      break;
    }
  }
  if (!report.failed.empty()) {
    for (const fs::path& temporary : temporaries) remove_quietly(temporary);
    return report;
  }

  Swap swap(changes);
  if (!swap.run(report)) {
    swap.undo(report);
    for (const fs::path& temporary : temporaries) remove_quietly(temporary);
    report.disk = report.not_restored.empty() ? DiskState::restored : DiskState::mixed;
    return report;
  }
  // The originals are deleted now that every rename has succeeded; until here they were what
  // undo() needed.
  for (const Change& change : changes) {
    if (change.original_aside) remove_quietly(change.original);
    (change.text ? report.written : report.removed).push_back(change.target.string());
  }
  // Temporaries an interrupted save left in the folders this one wrote or removed from.
  for (const SaveFile& file : plan.files) folders.insert(file.target.parent_path());
  for (const fs::path& removal : plan.removals) folders.insert(removal.parent_path());
  for (const fs::path& folder : folders) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (!is_temporary_name(it->path().filename().string())) continue;
      std::error_code remove_error;
      if (fs::remove(it->path(), remove_error)) report.removed.push_back(it->path().string());
    }
  }
  std::sort(report.removed.begin(), report.removed.end());
  // Leftover temporaries count as removed, so a save with no changes still reports saved when it
  // cleaned some up.
  report.disk = changes.empty() && report.removed.empty() ? DiskState::untouched : DiskState::saved;
  return report;
}

// Compares the plan with the disk as write_plan does, but writes nothing. With no engine the
// preview stays empty.
SavePreview preview_save() {
  SavePreview preview;
  if (Engine::existing().expired()) return preview;
  const SavePlan plan = plan_save();
  preview.refused = plan.refused;
  preview.failed = plan.failed;
  for (const SaveFile& file : plan.files) {
    if (auto held = bytes_of(file.target); held && *held == file.text) {
      ++preview.unchanged;
    } else {
      preview.changed.push_back(file.target.string());
    }
  }
  for (const fs::path& removal : plan.removals) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(removal, error))) preview.removed.push_back(removal.string());
  }
  return preview;
}

SaveReport save_json() {
  if (Engine::existing().expired()) return {};
  const SavePlan plan = plan_save();
  const SaveReport report = write_plan(plan);
  if (report.success()) {
    // After a success the plan's objects become the new baseline and the noted edits are dropped;
    // after a failure they stay for the next try.
    SavedState::get().saved(plan.objects);
    log_info(log_category(), "{}", report.summary());
    for (const std::string& written : report.written) log_info(log_category(), "  wrote {}", written);
    for (const std::string& removed : report.removed) log_info(log_category(), "  removed {}", removed);
  } else {
    log_error(log_category(), "{}", report.summary());
    for (const SaveProblem& problem : report.refused) log_error(log_category(), "  refused {}: {}", problem.what, problem.reason);
    for (const SaveProblem& problem : report.failed) log_error(log_category(), "  failed {}: {}", problem.what, problem.reason);
    for (const std::string& file : report.not_restored) log_error(log_category(), "  not put back: {}", file);
  }
  return report;
}

}  // namespace Corvale::editor
