// The data writer on the writer fixture, as a table of cases: each case loads a fresh
// copy, changes what it needs, saves and checks the files on disk.
#include "editor_test_support.hpp"

#include "core/ecs/game_object.hpp"
#include "core/ecs/registry_base.hpp"
#include "core/ecs/scene.hpp"
#include "editor/data_writer.hpp"
#include "editor/saved_state.hpp"
#include "utility/json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Corvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Root ignores the mode bits of folders; for the life of this object the thread runs
// without the capabilities that let it, so a read-only folder is read-only here too.
class WithoutFileOverride {
 public:
  // Saves the thread's capability sets and then lowers them. When the user is not root or a call
  // fails, lowered_ stays false and nothing has changed, so the destructor has nothing to undo.
  WithoutFileOverride() {
    if (geteuid() != 0) return;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the call uses two structs, each holding 32 capability bits. The three
    // capabilities cleared here all have numbers below 32, so only the first struct changes.
    __user_cap_data_struct lowered[2];
    std::memcpy(lowered, saved_, sizeof lowered);
    // Only the effective set loses the bits. They stay in the permitted set, without which the
    // destructor could not raise them again.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutFileOverride() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
  }

 private:
  // Process id 0 means the calling thread, so the save must run on the thread that built this
  // object.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// Follows the keys down from the document and returns the array found there as text. A missing key
// or a value that is not an array comes back as one bracketed entry, so a failed ElementsAre
// prints the reason instead of the test crashing.
std::vector<std::string> strings_at(const json::Value& document, const std::vector<std::string>& keys) {
  const json::Value* value = &document;
  for (const std::string& key : keys) {
    value = json::find(*value, key);
    if (!value) return {"(missing " + key + ")"};
  }
  std::vector<std::string> result;
  if (!value->IsArray()) return {"(not an array)"};
  for (const auto& element : value->GetArray()) {
    // A file path is taken as it stands and an inline object by its "name", so one expected list
    // can cover both forms, such as "game/systems/debug.json" and "loose_engine".
    if (element.IsString()) result.emplace_back(element.GetString());
    else if (const json::Value* name = json::find(element, "name"); name && name->IsString()) result.emplace_back(name->GetString());
    else result.emplace_back("(other)");
  }
  return result;
}

// The helpers are public because the cases reach them through a DataWriterTest reference, and
// protected access through a base reference is refused even in the derived test body.
class DataWriterTest : public EditorTest {
 public:
  void fresh() {
    use_data(fixture("writer"));
    load_engine(std::make_shared<EngineHost>());
  }
  // Parses the file again on each call, so a check sees what is on disk and not what the engine
  // holds in memory.
  json::Document file(const std::string& relative) { return json::parse(read_file(data_ / relative)); }
  std::shared_ptr<Object> archetype(const std::string& category, const std::string& name) {
    return engine_->registries.at(category)->get_archetype(name).lock();
  }
  bool exists(const std::string& relative) { return fs::exists(data_ / relative); }
};

// One row of the table. A null change saves the data just as loaded; check has no such null test
// and must be set. The before map holds file contents by path relative to the data folder, taken
// ahead of the change.
struct Case {
  std::string name;
  std::function<void(DataWriterTest&)> change;
  bool succeeds;
  std::function<void(DataWriterTest&, const editor::SaveReport&, const std::map<std::string, std::string>& before)> check;
};

// An ASSERT inside a case's function leaves only that function, so the loop still goes on to save,
// check and drop the engine, and later cases still run.
TEST_F(DataWriterTest, TableOfCases) {
  const std::vector<Case> cases{
      {"a inherits b: b is listed first, whatever the names' order", nullptr, true,
       [](DataWriterTest& t, const editor::SaveReport&, const auto&) {
         EXPECT_THAT(strings_at(t.file("game/game.json"), {"archetypes", "entity"}),
                     ElementsAre("game/archetypes/entity/b_archetype.json", "game/archetypes/entity/a_archetype.json"));
       }},
      {"a component archetype x does not stand in for the entity archetype x", nullptr, true,
       [](DataWriterTest& t, const editor::SaveReport&, const auto&) {
         // By name alone child would come before x, so this order shows that the entity x, not the
         // component x, was placed ahead of it.
         EXPECT_THAT(strings_at(t.file("engine/core/ecs.json"), {"archetypes", "entity"}),
                     ElementsAre("engine/archetypes/entity/x_archetype.json",
                                 "engine/archetypes/entity/child_archetype.json"));
         EXPECT_THAT(strings_at(t.file("engine/core/ecs.json"), {"archetypes", "component"}),
                     ElementsAre("engine/archetypes/component/x_archetype.json"));
       }},
      {"a cycle fails the save with its names, and nothing is half-written",
       [](DataWriterTest& t) { t.archetype("entity", "b")->set_archetype("a"); }, false,
       [](DataWriterTest& t, const editor::SaveReport& report, const auto& before) {
         // The fixture already has a inheriting b, so making b inherit a closes the loop. Neither
         // can be listed first, and both must be reported, in whichever order.
         std::vector<std::string> failed;
         for (const auto& problem : report.failed) failed.push_back(problem.what);
         EXPECT_THAT(failed, ::testing::UnorderedElementsAre("entity archetype a", "entity archetype b"));
         EXPECT_TRUE(report.written.empty());
         EXPECT_EQ(snapshot(t.data_), before);
       }},
      {"a grandchild of a scene gets its own file in the scene's folder", nullptr, true,
       [](DataWriterTest& t, const editor::SaveReport&, const auto&) {
         // Petal's parent is flower, not the scene, yet both files lie side by side in the meadow
         // folder; the nesting survives only as the "parent" value.
         const json::Document petal = t.file("engine/scenes/meadow/petal.json");
         ASSERT_TRUE(petal.IsObject());
         EXPECT_STREQ((*json::find(*json::find(petal, "data"), "parent")).GetString(), "flower");
         EXPECT_TRUE(t.exists("engine/scenes/meadow/flower.json"));
         EXPECT_THAT(read_file(t.data_ / "engine/core/ecs.json"), ::testing::Not(HasSubstr("petal")));
       }},
      {"game objects outside scenes go inline into the file of their namespace; the editor nowhere", nullptr, true,
       [](DataWriterTest& t, const editor::SaveReport& report, const auto&) {
         EXPECT_THAT(strings_at(t.file("engine/core/ecs.json"), {"entities"}), ElementsAre("loose_engine"));
         EXPECT_THAT(strings_at(t.file("game/game.json"), {"entities"}), ElementsAre("loose_game"));
         EXPECT_THAT(strings_at(t.file("engine/core/ecs.json"), {"systems"}), ElementsAre("event"));
         EXPECT_THAT(strings_at(t.file("game/game.json"), {"systems"}), ElementsAre("game/systems/debug.json"));
         for (const std::string& path : report.written) EXPECT_NE(fs::path(path).filename(), "editor.json") << path;
         EXPECT_FALSE(t.exists("editor/systems/editor.json"));
       }},
      {"the scripts file keeps the Lua paths and shaders it was read with", nullptr, true,
       [](DataWriterTest& t, const editor::SaveReport&, const auto& before) {
         // Comparing parsed values lets the layout of the text differ without failing the case.
         EXPECT_TRUE(json::parse(read_file(t.data_ / "engine/core/scripts.json")) ==
                     json::parse(before.at("engine/core/scripts.json")));
       }},
      {"scenes of equal layer are listed by name",
       [](DataWriterTest& t) {
         // Equal layers leave the name as the only thing to order by, hence attic before meadow.
         t.engine_->for_each_scene([](std::shared_ptr<Scene> scene) {
           scene->layer = 1;
           editor::SavedState::get().note_layer(scene);
         });
       },
       true,
       [](DataWriterTest& t, const editor::SaveReport&, const auto&) {
         EXPECT_THAT(strings_at(t.file("game/game.json"), {"scenes"}), ElementsAre("attic", "meadow"));
       }},
      {"a scene folder that cannot be written fails the save, and the old files stay",
       [](DataWriterTest& t) {
         // A change to a member of the meadow, whose file must then be replaced.
         auto petal = t.engine_->get_entity("petal").lock();
         petal->active = !petal->active;
         editor::SavedState::get().note_edit(petal, "active");
         // Read and execute still let the folder be listed and entered, but no file can be
         // created, renamed or removed in it.
         fs::permissions(t.data_ / "engine/scenes/meadow", fs::perms::owner_read | fs::perms::owner_exec);
       },
       false,
       [](DataWriterTest& t, const editor::SaveReport& report, const auto& before) {
         ASSERT_FALSE(report.failed.empty());
         EXPECT_THAT(report.failed.front().what, HasSubstr("meadow"));
         EXPECT_TRUE(report.written.empty());
         // Write permission is restored so that the folder's contents can be deleted again.
         fs::permissions(t.data_ / "engine/scenes/meadow", fs::perms::owner_all);
         EXPECT_EQ(snapshot(t.data_), before);
       }},
      {"a name that would leave its folder is refused and nothing is written",
       [](DataWriterTest& t) {
         auto made = Engine::create<GameObject>("../x").lock();
         ASSERT_TRUE(made && made->assign_parent(t.engine_->get_entity("attic").lock()));
         editor::SavedState::get().note_made(made);
       },
       false,
       [](DataWriterTest& t, const editor::SaveReport& report, const auto& before) {
         ASSERT_EQ(report.refused.size(), 1u);
         EXPECT_THAT(report.refused.front().what, HasSubstr("../x"));
         EXPECT_EQ(snapshot(t.data_), before);
         // Joined to the attic's folder, the name would give engine/scenes/attic/../x.json, which
         // is this path.
         EXPECT_FALSE(t.exists("engine/scenes/x.json"));
       }},
      {"an object moved to another scene leaves no old file behind, nor do stale temporaries",
       [](DataWriterTest& t) {
         auto box = t.engine_->get_entity("box").lock();
         ASSERT_TRUE(box->assign_parent(t.engine_->get_entity("meadow").lock()));
         editor::SavedState::get().note_edit(box, "parent");
         // Plants a leftover temporary file in the folder that box is leaving. With the old
         // attic/box.json it makes up the two removals expected below.
         write_file(t.data_ / "engine/scenes/attic/.box.json.corvale-save", "{}");
       },
       true,
       [](DataWriterTest& t, const editor::SaveReport& report, const auto&) {
         EXPECT_TRUE(t.exists("engine/scenes/meadow/box.json"));
         EXPECT_FALSE(t.exists("engine/scenes/attic/box.json"));
         EXPECT_FALSE(t.exists("engine/scenes/attic/.box.json.corvale-save"));
         EXPECT_TRUE(t.exists("engine/scenes/meadow/notes.txt")) << "files that are not objects stay";
         EXPECT_EQ(report.removed.size(), 2u);
       }},
  };

  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    fresh();
    const auto before = snapshot(data_);
    if (test.change) test.change(*this);
    editor::SaveReport report;
    {
      // The inner block ends before the check runs, so root has its capabilities back when a check
      // resets permissions or reads files.
      WithoutFileOverride without;
      report = editor::save_json();
    }
    EXPECT_EQ(report.success(), test.succeeds) << report.summary();
    if (test.succeeds) {
      EXPECT_TRUE(report.refused.empty() && report.failed.empty());
    }
    test.check(*this, report, before);
    // Changes such as b inheriting a live in the loaded objects, so the engine is dropped before
    // the next case loads its own.
    drop_engine();
  }
}

TEST(SafeNames, RefusesWhatCouldLeaveAFolder) {
  struct Row {
    const char* name;
    bool safe;
  };
  // The accented name must pass: its UTF-8 bytes are negative where char is signed, so a plain
  // "less than space" test for control characters would refuse it. "a..b" is refused although it
  // could not climb out of a folder.
  const Row rows[] = {{"garden", true},   {"plant_12", true}, {"", false},        {".hidden", false},
                      {"a/b", false},     {"a\\b", false},    {"..", false},      {"a..b", false},
                      {"tab\there", false}, {"bell\x7f", false}, {"../x", false}, {"émile", true}};
  for (const Row& row : rows) EXPECT_EQ(editor::is_safe_name(row.name), row.safe) << row.name;

  const fs::path base = "/data/root";
  EXPECT_TRUE(editor::stays_inside(base, "engine/scenes/a.json"));
  // A leading slash counts from the base, whereas joining with the path operator would discard the
  // base.
  EXPECT_TRUE(editor::stays_inside(base, "/engine/core/ecs.json"));
  EXPECT_TRUE(editor::stays_inside(base, "engine/../game/game.json"));
  // Two steps up reach the base and the third leaves it, giving /data/x.json.
  EXPECT_FALSE(editor::stays_inside(base, "engine/scenes/../../../x.json"));
  // This resolves to /data/root2/x.json, which begins with the text "/data/root", so comparing
  // whole path components matters.
  EXPECT_FALSE(editor::stays_inside(base, "../root2/x.json"));
  // An empty path and "engine/.." both come down to the base folder itself, which is no file
  // inside it.
  EXPECT_FALSE(editor::stays_inside(base, ""));
  EXPECT_FALSE(editor::stays_inside(base, "engine/.."));
}

// With no engine there are no failures to list, so success() must be false on account of the save
// not having been attempted.
TEST(SaveWithoutEngine, WritesNothingAndIsNoSuccess) {
  Engine::destroy_instance();
  const editor::SaveReport report = editor::save_json();
  EXPECT_FALSE(report.attempted);
  EXPECT_FALSE(report.success());
}

}  // namespace
}  // namespace Corvale::testing
