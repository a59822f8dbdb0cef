/*
 * Turns a root and a UTF-8 path into a real path, and reads, lists, writes and backs up what lies
 * there. The file functions go through resolve, which gets the base folder from resolve_string.
 * Bases come from the environment, the user-dirs file or the program's own location, and each is
 * cached after its first successful look-up. Failures come back as false or an empty result, while
 * backup reports them only in the log. Files are replaced through a temporary file and a rename,
 * so a failure midway leaves the old one in place.
 */
#include "utility/filesystem.hpp"

#include "utility/log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace Corvale::filesystem {

namespace fs = std::filesystem;

namespace {

// Used when a known folder cannot be found, and for root values outside the table.
constexpr std::string_view fallback_base = "./Corvale";
// Begins with a separator because it is appended directly to a base folder, which has had its
// trailing ones removed.
constexpr std::string_view product_folder = "/Orvane/Corvale";

// The base folders, empty until their first successful look-up. Nothing here logs:
// logging asks for the save folder while it sets itself up.
struct Bases {
  std::string exe;
  std::string save;
  std::string user;
  std::string desktop;
};

// A local static is built at the first call, so paths can be resolved even while other global
// objects are still being set up.
Bases& bases() {
  static Bases instance;
  return instance;
}

// An unset variable and an empty one both give an empty string, which absolute_folder then
// rejects.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The size test keeps the root folder: "/a//" becomes "/a", but "/" stays "/".
std::string without_trailing_separators(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// XDG folders must be absolute; a relative value is ignored, as the XDG rules ask.
std::optional<std::string> absolute_folder(const std::string& folder) {
  if (folder.empty() || folder.front() != '/') return std::nullopt;
  return without_trailing_separators(folder);
}

std::optional<std::string> home_folder() { return absolute_folder(environment("HOME")); }

std::optional<std::string> data_home() {
  if (auto folder = absolute_folder(environment("XDG_DATA_HOME"))) return folder;
  if (auto home = home_folder()) return *home + "/.local/share";
  return std::nullopt;
}

std::optional<std::string> config_home() {
  if (auto folder = absolute_folder(environment("XDG_CONFIG_HOME"))) return folder;
  if (auto home = home_folder()) return *home + "/.config";
  return std::nullopt;
}

// One entry of user-dirs.dirs, written as KEY="$HOME/Folder" or KEY="/absolute/path".
std::optional<std::string> user_dirs_entry(const std::string& key) {
  // Gives nothing when the file cannot be opened or holds no usable value for the key, and the
  // caller then moves on to its default.
  auto config = config_home();
  if (!config) return std::nullopt;
  std::ifstream in(*config + "/user-dirs.dirs", std::ios::binary);
  if (!in) return std::nullopt;
  std::optional<std::string> found;
  std::string line;
  while (std::getline(in, line)) {
    // A carriage return left at the end would hide the closing quote from the test below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    auto equals = line.find('=', start);
    // The key must touch the equals sign: with a space between them the compared text is longer
    // than the key and the line is passed over.
    if (equals == std::string::npos || line.substr(start, equals - start) != key) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The slash in the second test keeps a value such as "$HOMEWORK/x" from being taken for the
    // home folder.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      auto home = home_folder();
      if (!home) continue;
      // Five is the length of "$HOME", so "$HOME/Documents" keeps "/Documents" and a bare "$HOME"
      // adds nothing.
      value = *home + value.substr(5);
    }
    // The last assignment wins, as when the file is sourced by a shell.
    if (auto folder = absolute_folder(value)) found = folder;
  }
  return found;
}

// Tries the environment, then user-dirs.dirs, then the default name under the home folder. The
// folder is not checked for existence.
std::optional<std::string> known_user_folder(const char* key, const char* default_name) {
  if (auto folder = absolute_folder(environment(key))) return folder;
  if (auto folder = user_dirs_entry(key)) return folder;
  if (auto home = home_folder()) return *home + "/" + default_name;
  return std::nullopt;
}

std::string exe_folder() {
  // On Linux this link names the running program, so the result does not depend on the working
  // directory.
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error || !program.has_parent_path()) return {};
  return program.parent_path().string();
}

// A cached base: looked up until the look-up succeeds, then kept.
template <class LookUp>
std::string cached(std::string& base, LookUp look_up, std::string_view relative) {
  if (base.empty()) {
    // The look-up for the program's folder reports failure as an empty string inside a filled
    // optional, so both forms of "not found" are tested.
    if (auto folder = look_up(); folder && !folder->empty()) base = *folder;
  }
  // The fallback is not stored, so the next call tries the look-up again.
  if (base.empty()) return std::string(fallback_base) + std::string(relative);
  return base + std::string(relative);
}

std::optional<std::string> save_base_look_up() {
  if (auto folder = data_home()) return *folder + std::string(product_folder);
  return std::nullopt;
}

std::string resolve_string(PathRoot root, std::string_view path) {
  // From here on the path begins with a separator and can be joined to a base by plain appending;
  // an empty path becomes "/".
  std::string relative = (!path.empty() && path.front() == '/') ? std::string(path) : "/" + std::string(path);
  switch (root) {
    case PathRoot::exe:
      return cached(bases().exe, [] { return std::optional<std::string>(exe_folder()); }, relative);
    case PathRoot::svn:
    // Both roots share one cached base and therefore name the same files.
    case PathRoot::appdata:
      return cached(bases().save, save_base_look_up, relative);
    case PathRoot::user:
      return cached(bases().user, [] {
        auto folder = known_user_folder("XDG_DOCUMENTS_DIR", "Documents");
        return folder ? std::optional<std::string>(*folder + std::string(product_folder)) : std::nullopt;
      }, relative);
    case PathRoot::desktop:
      return cached(bases().desktop, [] {
        auto folder = known_user_folder("XDG_DESKTOP_DIR", "Desktop");
        return folder ? std::optional<std::string>(*folder + std::string(product_folder)) : std::nullopt;
      }, relative);
    case PathRoot::none:
      // Returned as given, without the added separator, so a relative path stays relative to the
      // working directory.
      return std::string(path);
    case PathRoot::unknown:
    case PathRoot::data:
      // Goes through the exe root and its cache: "maps/a.json" becomes "/data/maps/a.json" below
      // the program's folder.
      return resolve_string(PathRoot::exe, "/data" + relative);
  }
  return std::string(fallback_base) + relative;
}

// The type of a path; a missing path (or one under a file) is not_found without a
// message, any other failure is logged and answered as none.
fs::file_type type_of(const fs::path& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  // Tested before the error, because a missing path may set the error code as well and would then
  // be logged as a failure.
  if (status.type() == fs::file_type::not_found) return fs::file_type::not_found;
  if (error) {
    log_error(log_category(), "Unable to inspect {}: {}", to_utf8(path), error.message());
    return fs::file_type::none;
  }
  return status.type();
}

std::vector<std::string> list_entries(PathRoot root, std::string_view path, bool folders) {
  std::vector<std::string> names;
  fs::path folder = resolve(root, path);
  std::error_code error;
  try {
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code type_error;
      // When the type cannot be read the answer is false, so such an entry is listed among the
      // files. A link to a folder counts as a folder.
      bool is_folder = it->is_directory(type_error);
      if (is_folder == folders) names.push_back(to_utf8(it->path().filename()));
    }
  } catch (const fs::filesystem_error& e) {
    error = e.code();
  }
  if (error) {
    log_error(log_category(), "Unable to list {}: {}", to_utf8(folder), error.message());
    // Names gathered before the error are dropped, so a caller never gets a partial list. A
    // complete list comes in whatever order the system gives.
    return {};
  }
  return names;
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  // Files edited on Windows keep their CR LF; the program sees LF alone.
  std::string text;
  text.reserve(content.size());
  for (std::size_t i = 0; i < content.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc". The text can thus
    // be shorter than the file.
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
    text.push_back(content[i]);
  }
  return text;
}

// One write may take only part of the text, so the loop cuts off what was taken and goes on with
// the rest. On failure errno is left for the caller to read.
bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      // A signal interrupted the call before anything was written; the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Used for clean-up after a failure that has already been logged, so a second error is of no
// interest.
void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

std::filesystem::path resolve(PathRoot root, std::string_view path) {
  // Paths are UTF-8 inside the program, which is also the native encoding here.
  return fs::path(resolve_string(root, path));
}

bool is_file(PathRoot root, std::string_view path) {
  // Links are followed. A missing path and one that cannot be inspected both give false.
  return type_of(resolve(root, path)) == fs::file_type::regular;
}

bool is_directory(PathRoot root, std::string_view path) {
  return type_of(resolve(root, path)) == fs::file_type::directory;
}

std::vector<std::string> list_files(PathRoot root, std::string_view path) { return list_entries(root, path, false); }

std::vector<std::string> list_directories(PathRoot root, std::string_view path) {
  return list_entries(root, path, true);
}

// An empty file, a missing one and a failed read all give an empty string; a caller that must tell
// them apart has to ask separately.
std::string read_text(PathRoot root, std::string_view path) {
  fs::path file = resolve(root, path);
  if (type_of(file) == fs::file_type::not_found) {
    log_warn(log_category(), "Unable to read text from {}", to_utf8(file));
    return {};
  }
  return read_file(file).value_or(std::string());
}

std::vector<std::string> read_lines(PathRoot root, std::string_view path) {
  fs::path file = resolve(root, path);
  if (type_of(file) == fs::file_type::not_found) {
    log_warn(log_category(), "Unable to read lines from {}", to_utf8(file));
    return {};
  }
  std::vector<std::string> lines;
  std::string text = read_file(file).value_or(std::string());
  std::size_t start = 0;
  // A final line break adds no empty line, while empty lines in between are kept: "a\n\nb\n" gives
  // "a", "" and "b".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool write_text(PathRoot root, std::string_view path, std::string_view text) {
  fs::path file = resolve(root, path);
  std::error_code error;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), error);
    if (error) {
      log_error(log_category(), "Unable to create the folder {}: {}", to_utf8(file.parent_path()), error.message());
      return false;
    }
  }
  // Written beside the target and renamed over it: the old file stays whole until the
  // new one is complete on disk.
  fs::path temporary = file;
  // The temporary file lies in the target's own folder, since a rename can replace a file in one
  // step only within one file system.
  temporary += ".writing";
  // O_TRUNC clears what an interrupted earlier write may have left under this name.
  int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  // The data is forced to disk before the rename; otherwise a power cut could leave the final name
  // on incomplete content.
  bool written = write_all(descriptor, text) && ::fsync(descriptor) == 0;
  // Saved at once, because close may overwrite errno. It is read again below only when close
  // itself was the step that failed.
  int write_error = errno;
  bool closed = ::close(descriptor) == 0;
  if (!written || !closed) {
    if (written) write_error = errno;
    log_error(log_category(), "Unable to write {}: {}", to_utf8(file), std::strerror(write_error));
    remove_quietly(temporary);
    return false;
  }
  fs::rename(temporary, file, error);
  if (error) {
    log_error(log_category(), "Unable to replace {}: {}", to_utf8(file), error.message());
    remove_quietly(temporary);
    return false;
  }
  return true;
}

// The lines are joined without separators, so each must bring its own line break: "a\n" and "b\n"
// give two lines, "a" and "b" give "ab".
bool write_lines(PathRoot root, std::string_view path, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line;
  return write_text(root, path, text);
}

void backup(PathRoot root, std::string_view path) {
  fs::path file = resolve(root, path);
  // Without a regular file there is nothing to copy, and an existing backup stays as it is.
  if (type_of(file) != fs::file_type::regular) return;
  fs::path copy = resolve(root, std::string(path) + ".backup");
  // Copied beside the backup first, so an older backup survives a failed copy.
  fs::path temporary = copy;
  temporary += ".writing";
  std::error_code error;
  fs::copy_file(file, temporary, fs::copy_options::overwrite_existing, error);
  // Runs only after a complete copy. It reuses the error code, so the branch below handles a
  // failure of either step.
  if (!error) fs::rename(temporary, copy, error);
  if (error) {
    log_error(log_category(), "Unable to back up {}: {}", to_utf8(file), error.message());
    remove_quietly(temporary);
  }
}

std::string to_utf8(const std::filesystem::path& path) { return path.string(); }

std::string save_folder() {
  // Resolving fills the cached base when the folder is known; the fallback is no
  // save folder.
  resolve_string(PathRoot::appdata, "");
  return bases().save;
}

// The next resolve looks every base up afresh, for instance after the environment has changed.
// Paths already handed out are copies and do not change.
void reset_cached_roots() { bases() = Bases{}; }

}  // namespace Corvale::filesystem
