// The designer's saves as a table of cases on a copy of the shipped data. Each case
// loads the copy, saves it once (the form the save writes), makes its change the way the
// editor makes it, saves, and compares the files on disk with the expected ones.
#include "editor_test_support.hpp"

#include "components/transform_component.hpp"
#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "core/reflection/member_watch.hpp"
#include "editor/data_writer.hpp"
#include "editor/saved_state.hpp"
#include "editor/widgets/object_creator.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <sstream>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Files = std::map<std::string, std::string>;

// The paths that differ between two snapshots: made, removed or changed.
std::set<std::string> differing(const Files& before, const Files& after) {
  // The first pass finds removed and changed paths, the second adds those that exist only
  // afterwards. With a=1, b=2 before and a=1, b=3, c=4 after, the result is b and c.
  std::set<std::string> paths;
  for (const auto& [path, bytes] : before) {
    auto found = after.find(path);
    if (found == after.end() || found->second != bytes) paths.insert(path);
  }
  for (const auto& [path, bytes] : after) {
    if (!before.count(path)) paths.insert(path);
  }
  return paths;
}

// getline drops the line ends, and a final newline adds no empty last line, so "a\nb\n" and "a\nb"
// both give two lines. Empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  // The mask drops the file type and keeps the permission bits: 0100640 becomes 0640, which the
  // cases can compare directly.
  return status.st_mode & 07777;
}

// The members are public because the functions in the case table reach them from outside, through
// a SaveCases reference.
class SaveCases : public EditorTest {
 public:
  // The copy as the save writes it, loaded anew: what a designer starts from.
  void fresh(const std::function<void(SaveCases&)>& before_loading = nullptr) {
    use_shipped_data();
    load_engine();
    // This first save brings the copy into the form the save writes. Without it a case's own save
    // would also rewrite files it never changed, and they would show up among the differing paths.
    const editor::SaveReport normal = editor::save_json();
    ASSERT_TRUE(normal.success()) << normal.summary();
    // Runs between the save and the second load, so the load sees the altered files. The snapshot
    // is taken later still, so these alterations do not count as changes made by the case's save.
    if (before_loading) before_loading(*this);
    load_engine();
    before = snapshot(data_);
  }
  std::shared_ptr<GameObject> object(const std::string& name) { return engine_->get_game_object(name).lock(); }
  std::shared_ptr<Scene> scene(const std::string& name) { return engine_->get_scene(name).lock(); }
  // A member changed as the editor's widgets change it.
  void nudge(const std::string& name, float dx) {
    auto moved = object(name);
    ASSERT_TRUE(moved);
    // The watch has to exist before the member is written and to live past the write. As a named
    // local it lasts until the function returns; an unnamed temporary would be gone before the
    // next line.
    const MemberWatch watch(moved);
    moved->get_component<TransformComponent>()->position.x += dx;
  }
  fs::path file(const std::string& relative) const { return data_ / relative; }
  // A path the save reports (through the link beside the program), inside the copy.
  std::string in_copy(const std::string& path) const {
    // Both sides are resolved through links before they are compared, so a path through the link
    // and one into the copy give the same result, such as
    // engine/scenes/menu_pause/water_button.json. weakly_canonical also accepts a path whose file
    // no longer exists, which the reports of removed files need.
    return fs::relative(fs::weakly_canonical(path), fs::canonical(data_)).generic_string();
  }
  std::vector<std::string> in_copy(const std::vector<std::string>& paths) const {
    std::vector<std::string> relative;
    for (const auto& path : paths) relative.push_back(in_copy(path));
    return relative;
  }

  // The files as they were at the end of fresh, keyed by path relative to the data folder. The
  // changed set of a case is measured against it.
  Files before;
};

// One row of the table. The steps run in the order before_loading, change, save, check, and a null
// function is skipped.
struct Case {
  std::string name;
  std::function<void(SaveCases&)> before_loading;  // a change to the files themselves
  std::function<void(SaveCases&)> change;
  bool succeeds;
  // The files that differ from before the save, relative to the data folder.
  std::set<std::string> changed;
  // Runs after the comparison of the files, while the engine is still loaded, and gets the report
  // of the case's save.
  std::function<void(SaveCases&, const editor::SaveReport&)> check;
};

const std::string water_button = "engine/scenes/level_garden_ui/water_button.json";
const std::string start_button = "engine/scenes/menu_title_ui/start_button.json";

TEST_F(SaveCases, TableOfSaves) {
  const std::vector<Case> cases{
      {"no change: no byte is written", nullptr, nullptr, true, {},
       [](SaveCases&, const editor::SaveReport& report) {
         EXPECT_THAT(report.written, IsEmpty());
         // A save with nothing to write counts as a success, yet the disk state is untouched and
         // not saved.
         EXPECT_EQ(report.disk, editor::DiskState::untouched);
         EXPECT_THAT(report.summary(), HasSubstr("Nothing to save"));
       }},
      {"one value: one line of one file", nullptr, [](SaveCases& t) { t.nudge("start_button", 0.25f); }, true,
       {start_button},
       [](SaveCases& t, const editor::SaveReport&) {
         const auto old_lines = lines_of(t.before.at(start_button));
         const auto new_lines = lines_of(read_file(t.file(start_button)));
         // Equal line counts are asserted first because the loop below indexes both lists with one
         // counter.
         ASSERT_EQ(old_lines.size(), new_lines.size());
         int different = 0;
         // The comparison adds 1 for a line that differs and 0 for one that does not.
         for (std::size_t i = 0; i < old_lines.size(); ++i) different += old_lines[i] != new_lines[i];
         EXPECT_EQ(different, 1);
       }},
      {"a new object gets its own file in its scene's folder",
       nullptr,
       [](SaveCases& t) {
         editor::CreatorSetting setting{"entity", "game_object", "lamp_post", ""};
         auto made = std::dynamic_pointer_cast<GameObject>(editor::create_object_from_setting(setting).lock());
         // The scene given as parent picks the folder: level_garden_ui leads to
         // engine/scenes/level_garden_ui/lamp_post.json.
         ASSERT_TRUE(made && made->assign_parent(t.scene("level_garden_ui")));
       },
       true, {"engine/scenes/level_garden_ui/lamp_post.json"},
       [](SaveCases& t, const editor::SaveReport&) {
         const json::Document entry = json::parse(read_file(t.file("engine/scenes/level_garden_ui/lamp_post.json")));
         EXPECT_STREQ(json::find(*json::find(entry, "data"), "parent")->GetString(), "level_garden_ui");
       }},
      {"a deleted object's file goes, and the save said so before",
       nullptr,
       [](SaveCases& t) {
         auto removed = t.object("water_button");
         // The removal is noted while the object is still in the engine; remove_entity follows.
         editor::SavedState::get().note_removed(removed);
         t.engine_->remove_entity("water_button");
         // The preview is checked here, inside the change step, because the save runs right after
         // it and the file would then be gone.
         EXPECT_THAT(t.in_copy(editor::preview_save().removed), ElementsAre(water_button));
       },
       true, {water_button},
       [](SaveCases& t, const editor::SaveReport& report) {
         EXPECT_FALSE(fs::exists(t.file(water_button)));
         EXPECT_THAT(t.in_copy(report.removed), ElementsAre(water_button));
       }},
      {"an object moved to another scene moves its file",
       nullptr,
       [](SaveCases& t) {
         auto moved = t.object("water_button");
         ASSERT_TRUE(moved->assign_parent(t.scene("menu_pause")));
         // Noted after the new parent is set. A move shows up as two differing paths, the old file
         // removed and the new one made.
         editor::SavedState::get().note_edit(moved, "parent");
       },
       true, {water_button, "engine/scenes/menu_pause/water_button.json"},
       [](SaveCases& t, const editor::SaveReport&) {
         EXPECT_FALSE(fs::exists(t.file(water_button)));
         EXPECT_THAT(read_file(t.file("engine/scenes/menu_pause/water_button.json")),
                     HasSubstr("\"parent\": \"menu_pause\""));
       }},
      {"two files of one name: the load names both, the save refuses and keeps both",
       [](SaveCases& t) { fs::copy_file(t.file(water_button), t.file("engine/scenes/level_garden_ui/water_copy.json")); },
       [](SaveCases& t) {
         // The second copy of the file was made before the load, so the load's message is already
         // in the log at this point.
         EXPECT_THAT(t.log_.text(), HasSubstr("level_garden_ui/water_button.json and "
                                              "engine/scenes/level_garden_ui/water_copy.json both hold the object "
                                              "water_button"));
         // Gives the save something to write for the doubled object, so that it has to choose
         // between the two files and refuses.
         t.nudge("water_button", 0.1f);
       },
       false, {},
       [](SaveCases&, const editor::SaveReport& report) {
         ASSERT_EQ(report.refused.size(), 1u);
         EXPECT_THAT(report.refused[0].reason, HasSubstr("water_button.json"));
         EXPECT_THAT(report.refused[0].reason, HasSubstr("water_copy.json"));
       }},
      {"a read-only file nobody changed stays as it is",
       [](SaveCases& t) { fs::permissions(t.file(start_button), fs::perms::owner_read | fs::perms::group_read); },
       [](SaveCases& t) { t.nudge("water_button", 0.1f); }, true, {water_button},
       [](SaveCases& t, const editor::SaveReport&) { EXPECT_EQ(mode_of(t.file(start_button)), 0440u); }},
      {"a change to a read-only file is refused, not replaced",
       [](SaveCases& t) { fs::permissions(t.file(start_button), fs::perms::owner_read | fs::perms::group_read); },
       [](SaveCases& t) {
         t.nudge("start_button", 0.1f);
         // This second file is writable, yet the case expects no changed path at all: one refused
         // file holds back the whole save.
         t.nudge("water_button", 0.1f);
       },
       false, {},
       [](SaveCases& t, const editor::SaveReport& report) {
         ASSERT_EQ(report.refused.size(), 1u);
         EXPECT_EQ(t.in_copy(report.refused[0].what), start_button);
         EXPECT_THAT(report.refused[0].reason, HasSubstr("read-only"));
         // Untouched, not restored: the refusal comes before any file is replaced.
         EXPECT_EQ(report.disk, editor::DiskState::untouched);
       }},
      {"the mode of a rewritten file is kept",
       [](SaveCases& t) { fs::permissions(t.file(start_button), static_cast<fs::perms>(0640)); },
       [](SaveCases& t) { t.nudge("start_button", 0.1f); }, true, {start_button},
       [](SaveCases& t, const editor::SaveReport&) { EXPECT_EQ(mode_of(t.file(start_button)), 0640u); }},
      {"a rename that fails in the middle puts every file back",
       nullptr,
       [](SaveCases& t) {
         // Three changed files give the save several renames, so that the failure falls after some
         // have already been done.
         for (const char* name : {"start_button", "water_button", "pause_button"}) t.nudge(name, 0.1f);
         int renames = 0;
         // The counter is captured by value, so the lambda must be mutable to keep its count from
         // one call to the next.
         editor::save_rename() = [renames](const fs::path& from, const fs::path& to) mutable {
           // Only the fourth call fails, and it moves nothing. Calls one to three and those from
           // the fifth on do a real rename, so putting the files back can succeed.
           if (++renames == 4) return std::make_error_code(std::errc::io_error);
           std::error_code error;
           fs::rename(from, to, error);
           return error;
         };
       },
       false, {},
       [](SaveCases&, const editor::SaveReport& report) {
         EXPECT_EQ(report.disk, editor::DiskState::restored);
         EXPECT_THAT(report.summary(), HasSubstr("as it was before the save"));
         EXPECT_THAT(report.not_restored, IsEmpty());
       }},
  };

  // Kept because the last case replaces the rename function, which is shared state outside the
  // fixture.
  const editor::RenameFunction rename = editor::save_rename();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fresh(test.before_loading);
    if (test.change) test.change(*this);
    const editor::SaveReport report = editor::save_json();
    // Put back straight after the save and before the checks, so a failing check cannot leave the
    // replaced function in place for later saves.
    editor::save_rename() = rename;
    EXPECT_EQ(report.success(), test.succeeds) << report.summary();
    // For a case that must fail the expected set is empty, so this also proves that a refused or
    // broken save leaves no file half done.
    EXPECT_EQ(differing(before, snapshot(data_)), test.changed);
    if (test.check) test.check(*this, report);
    // Walks all folders of the copy for names containing ".corvale-", which must not remain after
    // a save, whether it succeeded or failed.
    for (const auto& entry : fs::recursive_directory_iterator(data_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".corvale-"), std::string::npos) << entry.path() << " was left behind";
    }
    // The engine goes before the next case sets up its data and loads again.
    drop_engine();
  }
}

}  // namespace
}  // namespace Corvale::testing
