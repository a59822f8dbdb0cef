// The data check: the shipped data is exactly what the editor's "Save Data" writes for
// it, so a designer's save without changes changes nothing and one change shows as
// one line. A copy is loaded as the editor loads it and saved; any file the save would
// change is listed.
#include "../editor/editor_test_support.hpp"

#include "editor/data_writer.hpp"

#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

TEST_F(EditorTest, TheShippedDataIsInTheFormTheEditorSaves) {
  use_shipped_data();
  load_engine();
  const auto before = snapshot(data_);
  const editor::SaveReport report = editor::save_json();
  ASSERT_TRUE(report.success()) << report.summary();
  const auto after = snapshot(data_);
  std::string differing;
  for (const auto& [path, bytes] : before) {
    auto found = after.find(path);
    if (found == after.end()) differing += "\n  removed: data/" + path;
    else if (found->second != bytes) differing += "\n  changed: data/" + path;
  }
  for (const auto& [path, bytes] : after) {
    if (!before.count(path)) differing += "\n  made:    data/" + path;
  }
  EXPECT_TRUE(differing.empty()) << "A save of the shipped data changes these files:" << differing
                                 << "\nPut the data in the saved form with scripts/resave_data.sh BUILD_FOLDER "
                                    "(after merging data changes, run it once more).";
}

}  // namespace
}  // namespace Corvale::testing
