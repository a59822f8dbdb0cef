// The round trip of the shipped data: copy data/ to a temporary folder, load, save A,
// quit, load A in a fresh engine, save B. B writes no byte, nothing outside the copy is
// touched, the shipped data and A load alike, and A loads without a warning that the
// shipped data does not give.
#include "editor_test_support.hpp"

#include "editor/data_writer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Corvale::testing {
namespace {

TEST_F(EditorTest, ShippedDataRoundTripsByteForByte) {
  const fs::path shipped = shipped_data();
  const auto shipped_before = snapshot(shipped);
  ASSERT_FALSE(shipped_before.empty());
  const auto home_before = snapshot(home_.path());

  use_shipped_data();
  // Loaded and started, as the editor has it.
  const auto warnings = [this](std::size_t from) {
    std::vector<std::string> found;
    const auto lines = log_.lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].find("[ warning]") != std::string::npos) found.push_back(lines[i].substr(lines[i].find("] <") + 2));
    }
    return found;
  };
  load_engine(std::make_shared<EngineHost>());
  const auto shipped_warnings = warnings(0);
  const std::string loaded_from_shipped = full_serialisation();
  const editor::SaveReport first = editor::save_json();
  ASSERT_TRUE(first.success()) << first.summary();
  // The data folder beside the program is a link to the copy.
  for (const std::string& path : first.written) {
    EXPECT_EQ(fs::weakly_canonical(path).string().rfind(fs::canonical(data_).string() + "/", 0), 0u)
        << path << " lies outside the copy";
  }
  const auto saved_a = snapshot(data_);

  drop_engine();
  const std::size_t second_load = log_.lines().size();
  load_engine(std::make_shared<EngineHost>());
  EXPECT_EQ(warnings(second_load), shipped_warnings);
  EXPECT_EQ(full_serialisation(), loaded_from_shipped);
  const editor::SaveReport second = editor::save_json();
  ASSERT_TRUE(second.success()) << second.summary();
  EXPECT_TRUE(second.written.empty()) << "the second save changed " << second.written.size() << " files";
  const auto saved_b = snapshot(data_);

  ASSERT_EQ(saved_b.size(), saved_a.size());
  for (const auto& [path, bytes] : saved_a) {
    auto found = saved_b.find(path);
    ASSERT_NE(found, saved_b.end()) << path;
    EXPECT_EQ(found->second, bytes) << path << " differs between the two saves";
  }
  EXPECT_TRUE(first.removed.empty() && second.removed.empty());
  EXPECT_EQ(snapshot(shipped), shipped_before) << "the checkout's data/ was changed";
  // Beside the copy, the temporary home holds only what the engine itself keeps there.
  for (const auto& [path, bytes] : snapshot(home_.path())) {
    const bool in_copy = path.rfind(fs::relative(data_, home_.path()).string() + "/", 0) == 0;
    const bool engine_own = path == "engine.jsonc" || path.rfind("data/Orvane/Corvale/", 0) == 0;
    if (!in_copy && !engine_own) ADD_FAILURE() << path << " was written outside the copy";
    (void)bytes;
  }
  (void)home_before;
}

}  // namespace
}  // namespace Corvale::testing
