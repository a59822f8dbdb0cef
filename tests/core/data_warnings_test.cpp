// Bad values in an entry keep the member as it was, as before, and now say so once,
// naming the data file, the object and the key.
#include "core/reflection_fixture.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Corvale::testing {
namespace {

// The capture is a member, so it runs for the whole test and the counts include everything logged
// since the fixture was built. Totals therefore add up across several reads in one test.
class DataWarnings : public EngineTest {
 protected:
  // Counts lines, not occurrences: a line that holds the text twice adds 1.
  int count(const std::string& text) const {
    int n = 0;
    for (const auto& line : log_.lines()) n += line.find(text) != std::string::npos;
    return n;
  }
  LogCapture log_;
};

TEST_F(DataWarnings, AValueOfTheWrongKindIsKeptAndWarnedOnce) {
  // Names the data file for warnings raised while it is in scope. Without one the message says
  // "(no file)", as the inherit test below expects.
  json::SourceFile file("engine/archetypes/component/sun.json");
  auto sprite = make_as<ProbeSprite>(R"({"class": "component", "type": "probe_sprite", "name": "sun",
      "data": {"image_file": 5, "alpha": "bright", "depth_offset": 1.5, "is_visible": "yes",
               "frames": [1, "two", 3], "events": {"a": "b"}, "duration": 1e39}})");
  ASSERT_TRUE(sprite);
  // Each member still has its default. In particular 1.5 is not cut down to 1 for the integer
  // depth, and "yes" does not count as true.
  EXPECT_EQ(sprite->image_file, "");
  EXPECT_EQ(sprite->alpha, 0.0f);
  EXPECT_EQ(sprite->depth, 0);
  EXPECT_FALSE(sprite->visible);
  const std::string prefix = "[ warning] <Corvale nc> Data warning in engine/archetypes/component/sun.json, object sun, ";
  EXPECT_EQ(count(prefix + "key \"image_file\": expected a string, found an integer; the value stays as it was"), 1)
      << log_.text();
  EXPECT_EQ(count(prefix + "key \"alpha\": expected a number, found a string"), 1) << log_.text();
  EXPECT_EQ(count(prefix + "key \"depth_offset\": expected an integer, found a number with a fraction"), 1);
  EXPECT_EQ(count(prefix + "key \"is_visible\": expected true or false, found a string"), 1);
  // A bad element inside a list is reported under the key of the list, without its position.
  EXPECT_EQ(count(prefix + "key \"frames\": expected an integer, found a string"), 1);
  EXPECT_EQ(count(prefix + "key \"events\": expected an array, found a string"), 1);
  // The largest float is about 3.4e38, so 1e39 is a valid JSON number that the member cannot hold.
  EXPECT_EQ(count(prefix + "key \"duration\": the number 1e+39 lies beyond the range of a float"), 1);
  // Seven bad keys give seven warnings in all, which rules out a second message for the same key
  // in other words.
  EXPECT_EQ(count("Data warning"), 7) << log_.text();
}

TEST_F(DataWarnings, AnEnumerationNameThatNamesNoEnumeratorIsWarned) {
  json::SourceFile file("axes.json");
  auto axis = make_as<ProbeAxis>(R"({"class": "component", "type": "probe_axis", "name": "pointer",
      "data": {"axis": "sideways"}})");
  ASSERT_TRUE(axis);
  // The unmatched name leaves the value that a new component starts with.
  EXPECT_EQ(axis->axis, Axis::unknown);
  EXPECT_EQ(count("Data warning in axes.json, object pointer, key \"axis\": \"sideways\" names no enumerator; the "
                  "value stays as it was"),
            1)
      << log_.text();
  auto good = make_as<ProbeAxis>(R"({"class": "component", "type": "probe_axis", "data": {"axis": "cursor"}})");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->axis, Axis::cursor);
  // Still the one warning from "sideways": the valid name added none.
  EXPECT_EQ(count("Data warning"), 1);
}

TEST_F(DataWarnings, AnInheritThatNamesNoArchetypeIsWarned) {
  auto sprite = make_as<ProbeSprite>(
      R"({"class": "component", "type": "probe_sprite", "name": "lost", "inherit": "nowhere"})");
  // An unknown archetype does not stop the object from being made; the warning is the only sign of
  // it.
  ASSERT_TRUE(sprite);
  EXPECT_EQ(count("Data warning in (no file), object lost, key \"inherit\": nowhere names no archetype; the object "
                  "starts from its defaults"),
            1)
      << log_.text();
  // A component entry without "inherit" starting from no archetype is the usual case.
  make(R"({"class": "component", "type": "probe_sprite", "name": "plain"})");
  EXPECT_EQ(count("Data warning"), 1);
}

TEST_F(DataWarnings, GoodEntriesSayNothing) {
  // The integer 1 for alpha is accepted as a number, so whole values need no decimal point.
  make(R"({"class": "component", "type": "probe_sprite", "name": "ok",
      "data": {"image_file": "a.png", "alpha": 1, "depth_offset": 2, "is_visible": true, "frames": [1],
               "events": {"a": [1]}, "duration": 0.5}})");
  EXPECT_EQ(count("Data warning"), 0) << log_.text();
}

}  // namespace
}  // namespace Corvale::testing
