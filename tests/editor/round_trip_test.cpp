// The round trip of the shipped data: copy data/ to a temporary folder, load, save A,
// load A in a fresh engine, save B. A and B are the same files, byte for byte, nothing
// outside the copy is touched, and the shipped data and A load alike.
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

  use_data(shipped);
  // Loaded, not started: a save needs the objects only, and the systems' start-up
  // (sound devices and the like) has no part in it.
  load_engine(std::make_shared<EngineHost>(), false);
  const std::string loaded_from_shipped = full_serialisation();
  const editor::SaveReport first = editor::save_json();
  ASSERT_TRUE(first.success()) << first.summary();
  // The data folder beside the program is a link to the copy.
  for (const std::string& path : first.written) {
    EXPECT_EQ(fs::weakly_canonical(path).string().rfind(fs::canonical(data_).string() + "/", 0), 0u)
        << path << " lies outside the copy";
  }
  const auto saved_a = snapshot(data_);

  load_engine(std::make_shared<EngineHost>(), false);
  EXPECT_EQ(full_serialisation(), loaded_from_shipped);
  const editor::SaveReport second = editor::save_json();
  ASSERT_TRUE(second.success()) << second.summary();
  EXPECT_EQ(second.written, first.written);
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
