/*
 * Exercises the path resolving, reading, writing, backup and listing functions against real files
 * in a temporary home. The fixture sets up that home for each test, and the raw helpers put down
 * or read exact bytes without going through the functions under test. Base folders are derived
 * from the environment and kept, so a test that changes a variable must reset the cached roots
 * before the change shows. Failures are expected as empty results or false, plus a log line that
 * some tests capture and compare.
 */
#include "support/temp_home.hpp"
#include "utility/filesystem.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Corvale {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

// Makes the missing parent folders first, since opening a stream does not. Binary mode keeps CR
// and LF as given, and the temporary stream closes at the end of the statement, so the bytes can
// be read right after the call.
void write_raw(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Returns the bytes without any line-ending conversion. A file that cannot be opened gives an
// empty string.
std::string read_raw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FilesystemTest : public ::testing::Test {
 protected:
  // Declared before home_folder because members are initialized in declaration order and
  // home_folder calls home.path().
  TempHome home;
  // On Linux this link points at the running binary, so the expected paths hold wherever the test
  // program was built.
  fs::path exe_folder = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path home_folder = home.path() / "home";
};

// A leading slash in the name is absorbed, not taken as an absolute path. An unknown root behaves
// like data, while numbers past the enumeration, such as 8 and 42, fall back to a folder relative
// to the working directory.
TEST_F(FilesystemTest, ResolvesEveryRootWithAndWithoutLeadingSlash) {
  struct Case {
    PathRoot root;
    std::string expected;
  };
  const std::string save = home.save_folder().string();
  const Case cases[] = {
      {PathRoot::exe, exe_folder.string() + "/sub/file.txt"},
      {PathRoot::data, exe_folder.string() + "/data/sub/file.txt"},
      {PathRoot::unknown, exe_folder.string() + "/data/sub/file.txt"},
      {PathRoot::appdata, save + "/sub/file.txt"},
      {PathRoot::svn, save + "/sub/file.txt"},
      {PathRoot::user, home_folder.string() + "/Documents/Orvane/Corvale/sub/file.txt"},
      {PathRoot::desktop, home_folder.string() + "/Desktop/Orvane/Corvale/sub/file.txt"},
      {static_cast<PathRoot>(8), "./Corvale/sub/file.txt"},
      {static_cast<PathRoot>(42), "./Corvale/sub/file.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.root));
    EXPECT_EQ(filesystem::resolve(c.root, "sub/file.txt").string(), c.expected);
    EXPECT_EQ(filesystem::resolve(c.root, "/sub/file.txt").string(), c.expected);
  }
  // An empty name still leaves the slash after the base.
  EXPECT_EQ(filesystem::resolve(PathRoot::data, "").string(), exe_folder.string() + "/data/");
}

// With no root the text passes through untouched, so here a leading slash does mean an absolute
// path.
TEST_F(FilesystemTest, RootNoneKeepsThePathAsGiven) {
  EXPECT_EQ(filesystem::resolve(PathRoot::none, "logs/input.log").string(), "logs/input.log");
  EXPECT_EQ(filesystem::resolve(PathRoot::none, "/tmp/input.log").string(), "/tmp/input.log");
}

TEST_F(FilesystemTest, KnownFoldersFollowXdgSettings) {
  write_raw(home.path() / "config" / "user-dirs.dirs",
            "# written by xdg-user-dirs-update\n"
            "XDG_DESKTOP_DIR=\"/srv/desk\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  // Needed so that the file just written is looked at; a base resolved earlier would otherwise
  // stay in use. The expected paths show that $HOME inside a quoted value is expanded and that an
  // absolute value is taken as it is.
  filesystem::reset_cached_roots();
  EXPECT_EQ(filesystem::resolve(PathRoot::user, "a").string(), home_folder.string() + "/Papers/Orvane/Corvale/a");
  EXPECT_EQ(filesystem::resolve(PathRoot::desktop, "a").string(), "/srv/desk/Orvane/Corvale/a");

  // The environment outranks the file; without XDG_DATA_HOME the save folder is under HOME.
  setenv("XDG_DOCUMENTS_DIR", "/srv/docs", 1);
  unsetenv("XDG_DATA_HOME");
  filesystem::reset_cached_roots();
  EXPECT_EQ(filesystem::resolve(PathRoot::user, "a").string(), "/srv/docs/Orvane/Corvale/a");
  EXPECT_EQ(filesystem::save_folder(), home_folder.string() + "/.local/share/Orvane/Corvale");
}

// The second lookup must still give the old folder although the variable has changed. Only the
// reset makes the new one visible, which keeps paths stable while a program runs.
TEST_F(FilesystemTest, BasesAreCachedUntilReset) {
  const std::string first = filesystem::resolve(PathRoot::appdata, "x").string();
  setenv("XDG_DATA_HOME", (home.path() / "elsewhere").c_str(), 1);
  EXPECT_EQ(filesystem::resolve(PathRoot::appdata, "x").string(), first);
  filesystem::reset_cached_roots();
  EXPECT_EQ(filesystem::resolve(PathRoot::appdata, "x").string(),
            (home.path() / "elsewhere" / "Orvane" / "Corvale" / "x").string());
}

// Without a home there is nothing to build the user folders from, so these roots share the
// relative fallback.
TEST_F(FilesystemTest, WithoutHomeTheFallbackIsUsedAndAskedAgain) {
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) unsetenv(name);
  filesystem::reset_cached_roots();
  for (PathRoot root : {PathRoot::appdata, PathRoot::svn, PathRoot::user, PathRoot::desktop}) {
    EXPECT_EQ(filesystem::resolve(root, "persistent.json").string(), "./Corvale/persistent.json");
  }
  // The save folder is reported as empty here, not as the relative fallback that resolve uses.
  EXPECT_EQ(filesystem::save_folder(), "");

  // There is no cache reset after this line on purpose: the fallback must not have been cached, so
  // the next lookup finds the restored home by itself.
  setenv("HOME", home_folder.c_str(), 1);
  EXPECT_EQ(filesystem::resolve(PathRoot::appdata, "p").string(),
            home_folder.string() + "/.local/share/Orvane/Corvale/p");
  EXPECT_EQ(filesystem::resolve(PathRoot::user, "p").string(), home_folder.string() + "/Documents/Orvane/Corvale/p");
}

// A line feed ends a line and does not start another, so "one\ntwo\n" gives two lines and "\n"
// gives one empty line, while an empty file gives none. A CR is dropped only directly before a
// line feed; a lone one stays part of its line.
TEST_F(FilesystemTest, ReadLinesSplitsAtLineFeeds) {
  struct Case {
    const char* bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one\ntwo\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\n\nthree\n", {"one", "", "three"}},
      {"lone\rcr\n", {"lone\rcr"}},
      {"", {}},
      {"\n", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    write_raw(home.save_folder() / "lines.txt", c.bytes);
    EXPECT_EQ(filesystem::read_lines(PathRoot::appdata, "lines.txt"), c.lines);
  }
}

// Each CR LF pair becomes one LF and the lone CR between b and c survives, so text with mixed
// endings is not split in new places.
TEST_F(FilesystemTest, ReadTextTurnsCrLfIntoLf) {
  write_raw(home.save_folder() / "text.txt", "a\r\nb\rc\r\n\r\n");
  EXPECT_EQ(filesystem::read_text(PathRoot::appdata, "/text.txt"), "a\nb\rc\n\n");
}

TEST_F(FilesystemTest, MissingFilesGiveEmptyResultsAndAWarning) {
  LogCapture capture;
  EXPECT_EQ(filesystem::read_text(PathRoot::appdata, "missing.txt"), "");
  EXPECT_TRUE(filesystem::read_lines(PathRoot::appdata, "missing.txt").empty());
  const std::string path = (home.save_folder() / "missing.txt").string();
  const auto lines = capture.lines();
  // An assertion, because the next lines index both entries. Each failed read logs exactly one
  // warning carrying the resolved path.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("[ warning] <Corvale nc> Unable to read text from " + path), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("[ warning] <Corvale nc> Unable to read lines from " + path), std::string::npos) << lines[1];
}

TEST_F(FilesystemTest, WriteTextCreatesFoldersAndWritesLf) {
  ASSERT_TRUE(filesystem::write_text(PathRoot::appdata, "deep/er/file.txt", "one\ntwo\n"));
  EXPECT_EQ(read_raw(home.save_folder() / "deep/er/file.txt"), "one\ntwo\n");

  // Replaces the earlier content instead of adding to it. The strings bring their own line feeds
  // and write_lines adds none; an extra one would show up as empty lines in the read below.
  ASSERT_TRUE(filesystem::write_lines(PathRoot::appdata, "deep/er/file.txt", {"three\n", "four\n"}));
  EXPECT_EQ(filesystem::read_lines(PathRoot::appdata, "deep/er/file.txt"), (std::vector<std::string>{"three", "four"}));
  // The temporary file it wrote through is gone.
  EXPECT_EQ(filesystem::list_files(PathRoot::appdata, "deep/er"), std::vector<std::string>{"file.txt"});
}

TEST_F(FilesystemTest, UnwritablePlacesGiveFalseAndKeepWhatWasThere) {
  LogCapture capture;
  // A file where a folder should be: the parent folder cannot be made.
  write_raw(home.save_folder() / "blocker", "keep");
  EXPECT_FALSE(filesystem::write_text(PathRoot::appdata, "blocker/settings.json", "{}"));
  EXPECT_EQ(read_raw(home.save_folder() / "blocker"), "keep");

  // A folder where the file should be: the rename over it fails, the folder stays.
  fs::create_directories(home.save_folder() / "taken" / "inside");
  // The write goes to a neighbour named with ".writing" and is then renamed into place. When the
  // rename fails that neighbour must be removed as well, which the is_file check below confirms.
  EXPECT_FALSE(filesystem::write_text(PathRoot::appdata, "taken", "{}"));
  EXPECT_TRUE(filesystem::is_directory(PathRoot::appdata, "taken/inside"));
  EXPECT_FALSE(filesystem::is_file(PathRoot::appdata, "taken.writing"));

  // The whole save folder lies under a file.
  fs::remove_all(home.path() / "data");
  write_raw(home.path() / "data", "not a folder");
  EXPECT_FALSE(filesystem::write_text(PathRoot::appdata, "persistent.json", "{}"));
  EXPECT_EQ(filesystem::read_text(PathRoot::appdata, "persistent.json"), "");
  EXPECT_FALSE(filesystem::is_file(PathRoot::appdata, "persistent.json"));
  EXPECT_TRUE(filesystem::list_files(PathRoot::appdata, "").empty());
  // Returns nothing to check; the point is that it comes back without throwing.
  filesystem::backup(PathRoot::appdata, "persistent.json");

  EXPECT_NE(capture.text().find("[   error] <Corvale nc> Unable to create the folder"), std::string::npos)
      << capture.text();
  EXPECT_NE(capture.text().find("Unable to replace"), std::string::npos) << capture.text();
}

TEST_F(FilesystemTest, BackupReplacesAnOlderBackupAndLeavesTheFile) {
  ASSERT_TRUE(filesystem::write_text(PathRoot::appdata, "persistent.json", "{\"v\":1}"));
  filesystem::backup(PathRoot::appdata, "persistent.json");
  EXPECT_EQ(read_raw(home.save_folder() / "persistent.json.backup"), "{\"v\":1}");

  ASSERT_TRUE(filesystem::write_text(PathRoot::appdata, "persistent.json", "{\"v\":2}"));
  // The second backup overwrites the first, so only the newest content is kept. The leading slash
  // checks that both spellings name the same file.
  filesystem::backup(PathRoot::appdata, "/persistent.json");
  EXPECT_EQ(read_raw(home.save_folder() / "persistent.json.backup"), "{\"v\":2}");
  EXPECT_EQ(read_raw(home.save_folder() / "persistent.json"), "{\"v\":2}");
  EXPECT_FALSE(filesystem::is_file(PathRoot::appdata, "persistent.json.backup.writing"));

  // A missing source must not leave an empty backup behind.
  filesystem::backup(PathRoot::appdata, "absent.json");
  EXPECT_FALSE(filesystem::is_file(PathRoot::appdata, "absent.json.backup"));
}

TEST_F(FilesystemTest, ListsAndKindsOfEntries) {
  write_raw(home.save_folder() / "dir" / "a.json", "1");
  write_raw(home.save_folder() / "dir" / "b.txt", "2");
  fs::create_directories(home.save_folder() / "dir" / "sub");
  fs::create_directories(home.save_folder() / "dir" / "sub2");

  auto files = filesystem::list_files(PathRoot::appdata, "dir");
  auto folders = filesystem::list_directories(PathRoot::appdata, "/dir");
  // Directory iteration has no defined order, so both lists are sorted before they are compared.
  // Entries are bare names without the folder, and neither list goes down into subfolders.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(files, (std::vector<std::string>{"a.json", "b.txt"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"sub", "sub2"}));

  EXPECT_TRUE(filesystem::is_file(PathRoot::appdata, "dir/a.json"));
  EXPECT_FALSE(filesystem::is_file(PathRoot::appdata, "dir/sub"));
  EXPECT_TRUE(filesystem::is_directory(PathRoot::appdata, "dir/sub"));
  EXPECT_FALSE(filesystem::is_directory(PathRoot::appdata, "dir/a.json"));
  EXPECT_FALSE(filesystem::is_file(PathRoot::appdata, "dir/none"));
  // Asking for something below a plain file is answered with false, not with an error.
  EXPECT_FALSE(filesystem::is_directory(PathRoot::appdata, "dir/a.json/below"));
}

// An empty list alone does not tell a missing folder from an empty one; the log line is what marks
// the difference.
TEST_F(FilesystemTest, ListingAMissingFolderIsEmptyAndLogged) {
  LogCapture capture;
  EXPECT_TRUE(filesystem::list_files(PathRoot::appdata, "nowhere").empty());
  EXPECT_TRUE(filesystem::list_directories(PathRoot::appdata, "nowhere").empty());
  EXPECT_NE(capture.text().find("[   error] <Corvale nc> Unable to list " + (home.save_folder() / "nowhere").string()),
            std::string::npos)
      << capture.text();
}

}  // namespace
}  // namespace Corvale
