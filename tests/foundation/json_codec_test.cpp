/*
 * Pins how values are read from JSON over a current value, written whole, and written as a
 * difference against a reference. Reading merges: maps keep entries the text does not mention,
 * vectors append, and a value of the wrong kind leaves the current one alone. Differences are
 * built for that reader, so several tests read the written text back over the reference and
 * compare. What appending cannot express needs a key with a leading "!", which replaces the entry
 * instead of merging into it.
 */
#include "support/temp_home.hpp"
#include "utility/json_codec.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Corvale {
namespace {

using json::Tokens;
using IntVector = std::vector<int>;
using VectorMap = std::map<std::string, IntVector>;

// Each comparison adds 0 or 1, so a line counts once however often it contains the marker.
std::size_t warnings(const LogCapture& log) {
  std::size_t count = 0;
  for (const auto& line : log.lines()) count += line.find("] [ warning] ") != std::string::npos;
  return count;
}

class JsonCodecTest : public ::testing::Test {
 protected:
  // A parse error is reported with its text but does not stop the test, since a function that
  // returns a value cannot use the fatal assertions.
  static json::Document doc(const char* text) {
    json::Document document = json::parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
  }

  template <class T>
  static std::string written(const T& value) {
    Tokens tokens;
    json::write(tokens, value);
    return join_tokens(tokens);
  }

  // The difference's text, or "-" when nothing was written; checks that false means
  // no tokens at all.
  template <class T>
  static std::string diff(const T& value, const T& reference) {
    // The token placed in front shows that write_diff only appends: it must still be first
    // afterwards, and a size above 1 means something was written. It is removed before joining so
    // that it does not reach the compared text.
    Tokens tokens{"sentinel"};
    const bool wrote = json::write_diff(tokens, value, reference);
    EXPECT_EQ(wrote, tokens.size() > 1);
    EXPECT_EQ(tokens.front(), "sentinel");
    tokens.erase(tokens.begin());
    return wrote ? join_tokens(tokens) : "-";
  }

  testing::TempHome home_;
};

// Integers accept whole-number tokens and keep the low 32 bits, so -1 reads as 4294967295 unsigned
// and 4294967297, which is 2^32 + 1, reads as 1. A fraction or an exponent makes the number a
// non-integer even when its value is whole, so 1e3 leaves the integers at 5 and 6. Floats take
// each kind of number.
TEST_F(JsonCodecTest, ScalarsKeepTheCurrentValueForTheWrongKind) {
  struct Case {
    const char* json;
    int32_t as_int;
    uint32_t as_unsigned;
    float as_float;
    bool as_bool;
    std::string as_string;
  };
  // Current values: int 5, unsigned 6, float 0.5, bool false, string "cur".
  const Case cases[] = {
      {"7", 7, 7, 7.0f, false, "cur"},
      {"-1", -1, 4294967295u, -1.0f, false, "cur"},
      {"4294967297", 1, 1, 4294967297.0f, false, "cur"},
      {"7.5", 5, 6, 7.5f, false, "cur"},
      {"1e3", 5, 6, 1000.0f, false, "cur"},
      {"true", 5, 6, 0.5f, true, "cur"},
      {"\"7\"", 5, 6, 0.5f, false, "7"},
      {"null", 5, 6, 0.5f, false, "cur"},
      {"[1]", 5, 6, 0.5f, false, "cur"},
      {"{}", 5, 6, 0.5f, false, "cur"},
  };
  for (const auto& c : cases) {
    const json::Document d = doc(c.json);
    EXPECT_EQ(json::get<int32_t>(d, 5), c.as_int) << c.json;
    EXPECT_EQ(json::get<uint32_t>(d, 6), c.as_unsigned) << c.json;
    EXPECT_EQ(json::get<float>(d, 0.5f), c.as_float) << c.json;
    EXPECT_EQ(json::get<bool>(d, false), c.as_bool) << c.json;
    EXPECT_EQ(json::get<std::string>(d, "cur"), c.as_string) << c.json;
    // A duration follows the same rules as a plain float and holds seconds.
    EXPECT_EQ(json::get<std::chrono::duration<float>>(d, std::chrono::duration<float>(0.5f)).count(), c.as_float)
        << c.json;
  }
}

TEST_F(JsonCodecTest, EnumerationsReadOnlyTheirExactNames) {
  const std::pair<const char*, Axis> cases[] = {
      {"\"cursor\"", Axis::cursor}, {"\"Cursor\"", Axis::unknown}, {"\"nothing\"", Axis::unknown},
      {"1", Axis::unknown},         {"null", Axis::unknown}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(json::get<Axis>(doc(text), Axis::unknown), expected) << text;
  EXPECT_EQ(written(WindowState::fullscreen), "\"fullscreen\"");
  // A value without a name in the table is written as "unknown", so the output stays readable
  // JSON.
  EXPECT_EQ(written(static_cast<Axis>(99)), "\"unknown\"");
}

// One number fills both components. In an object each component is handled alone: {"x": "a", "y":
// 2} over (3, 4) keeps 3 and takes 2.
TEST_F(JsonCodecTest, Vector2DFromAnObjectOrOneNumber) {
  const Vector2D current{3.0f, 4.0f};
  const std::pair<const char*, Vector2D> cases[] = {
      {"2.5", {2.5f, 2.5f}},          {R"({"x": 1})", {1.0f, 4.0f}}, {R"({"x": "a", "y": 2})", {3.0f, 2.0f}},
      {R"({"y": -1, "x": 0})", {0.0f, -1.0f}}, {"\"abc\"", current}, {"true", current},
      {"[1, 2]", current},            {"null", current}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(json::get<Vector2D>(doc(text), current), expected) << text;
  // The second component is so small that six decimals would show it as zero, which makes this a
  // check on the written precision.
  EXPECT_EQ(json::get<Vector2D>(doc(written(Vector2D{0.1f, -1e-7f}).c_str()), current), (Vector2D{0.1f, -1e-7f}));
}

// New elements start from their type's default, not from a current element, so "x" and 2.5 each
// become 0 in an integer vector and 1 becomes an empty string. The array keeps its length even
// when elements do not fit. Anything but an array adds nothing.
TEST_F(JsonCodecTest, VectorsAppendToTheCurrentElements) {
  const std::pair<IntVector, IntVector> over_12{{1, 2}, {1, 2, 5}};
  EXPECT_EQ(json::get<IntVector>(doc("[5]"), over_12.first), over_12.second);
  EXPECT_EQ(json::get<IntVector>(doc("[5]"), {}), IntVector{5});
  EXPECT_EQ(json::get<IntVector>(doc("[\"x\", 2.5, 3]"), {}), (IntVector{0, 0, 3}));
  EXPECT_EQ(json::get<IntVector>(doc("{\"a\": 1}"), {1, 2}), (IntVector{1, 2}));
  EXPECT_EQ(json::get<std::vector<std::string>>(doc("[\"a\", 1]"), {"z"}), (std::vector<std::string>{"z", "a", ""}));
}

// A plain key reads over the existing entry, while a "!" key empties the entry first. Members
// apply in text order: "!a": [7] followed by "a": [8] gives {7, 8}, but the other way round the 8
// is thrown away and {7} remains. A "!" key creates its entry even if the value does not fit, as
// "!c": 5 shows.
TEST_F(JsonCodecTest, MapsMergeAndBangKeysReplace) {
  const VectorMap current{{"a", {1}}};
  const std::pair<const char*, VectorMap> cases[] = {
      {R"({"a": [2], "b": [3]})", {{"a", {1, 2}}, {"b", {3}}}},
      {R"({"!a": [2]})", {{"a", {2}}}},
      {R"({"!c": 5})", {{"a", {1}}, {"c", {}}}},
      {R"({"a": 5})", {{"a", {1}}}},
      {R"({"!a": [7], "a": [8]})", {{"a", {7, 8}}}},
      {R"({"a": [8], "!a": [7]})", {{"a", {7}}}},
      {"[1]", current},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(json::get<VectorMap>(doc(text), current), expected) << text;
}

TEST_F(JsonCodecTest, EnumKeyedMapsUseTheNames) {
  using CornerMap = std::map<game::Corner, Vector2D>;
  const CornerMap current{{game::Corner::cornerNorth, {1.0f, 1.0f}}};
  // The north corner starts at (1, 1) and only y is given, so it becomes (1, 5). The west corner
  // is new and one number fills it as (2, 2). A key that names no corner adds no entry.
  const CornerMap read = json::get<CornerMap>(
      doc(R"({"cornerNorth": {"y": 5}, "!cornerWest": 2, "nowhere": 3})"), current);
  EXPECT_EQ(read, (CornerMap{{game::Corner::cornerNorth, {1.0f, 5.0f}}, {game::Corner::cornerWest, {2.0f, 2.0f}}}));
  const std::string text = written(read);
  EXPECT_EQ(json::get<CornerMap>(doc(text.c_str()), {}), read) << text;
}

TEST_F(JsonCodecTest, WholeWritesInByteOrder) {
  // Upper case sorts before lower case, and the two-byte letter comes last because its first byte,
  // 0xc3, is compared as unsigned.
  EXPECT_EQ(written(std::map<std::string, int>{{"b", 1}, {"a", 2}, {"B", 3}, {"\xc3\xa9", 4}}),
            "{\"B\":3,\"a\":2,\"b\":1,\"\xc3\xa9\":4}");
  EXPECT_EQ(written(IntVector{}), "[]");
  EXPECT_EQ(written(std::map<std::string, int>{}), "{}");
  EXPECT_EQ(written(std::map<std::string, VectorMap>{{"k", {{"a", {1, 2}}}}}), R"({"k":{"a":[1,2]}})");
  EXPECT_EQ(written(std::chrono::duration<float>(0.5f)), "0.500000");
}

TEST_F(JsonCodecTest, ScalarDifferences) {
  EXPECT_EQ(diff(1, 1), "-");
  EXPECT_EQ(diff(1, 2), "1");
  EXPECT_EQ(diff(std::string("a"), std::string("a")), "-");
  // Only y differs, yet both components are written: a vector is one value here, not a map of two.
  EXPECT_EQ(diff(Vector2D{1, 2}, Vector2D{1, 3}), R"({"x":1.000000,"y":2.000000})");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  LogCapture log;
  // NaN is unequal even to itself, so it counts as a difference. JSON has no notation for it, so
  // zero is written together with a warning.
  EXPECT_EQ(diff(nan, nan), "0.000000");
  EXPECT_EQ(warnings(log), 1u);
}

TEST_F(JsonCodecTest, MapDifferences) {
  using IntMap = std::map<std::string, int>;
  EXPECT_EQ(diff(IntMap{{"a", 1}, {"b", 2}}, IntMap{{"a", 9}, {"b", 2}}), R"({"a":1})");
  EXPECT_EQ(diff(IntMap{{"a", 1}, {"b", 2}}, IntMap{{"a", 1}, {"b", 2}}), "-");
  // A key missing from the value is not written, because a difference has no way to say that an
  // entry was removed.
  EXPECT_EQ(diff(IntMap{{"a", 1}}, IntMap{{"a", 1}, {"z", 0}}), "-");
  EXPECT_EQ(diff(IntMap{}, IntMap{}), "-");
}

// Reading appends, so only the tail past the reference is written: {1, 2, 3} against {1, 2} gives
// [3]. A bare vector that got shorter gives no text, since appending cannot take elements away.
TEST_F(JsonCodecTest, VectorDifferencesHoldTheAddedElements) {
  const IntVector reference{1, 2};
  const std::pair<IntVector, std::string> cases[] = {
      {{1, 2, 3}, "[3]"}, {{1, 2}, "-"}, {{1}, "-"}, {{}, "-"}, {{1, 2, 3, 4}, "[3,4]"}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(diff(value, reference), expected);
    // The dash stands for no output and is not JSON, so there is nothing to read back.
    if (expected != "-") {
      EXPECT_EQ(json::get<IntVector>(doc(expected.c_str()), reference), value);
    }
  }
}

// The second element, 9 against 2, breaks the shared beginning, so no tail can describe the
// change. Read over the reference this text would append and give {1, 2, 1, 9, 3}, hence the
// warning.
TEST_F(JsonCodecTest, VectorChangedInsideItsInheritedElementsIsWrittenWhole) {
  LogCapture log;
  EXPECT_EQ(diff(IntVector{1, 9, 3}, IntVector{1, 2}), "[1,9,3]");
  EXPECT_EQ(warnings(log), 1u);
}

TEST_F(JsonCodecTest, MapOfVectorDifferencesReadBackEqual) {
  const VectorMap reference{{"a", {1}}, {"z", {0}}};
  struct Case {
    VectorMap value;
    std::string expected;
    // Differs from value when value lacks a key of the reference: the first case drops "z", but
    // reading keeps it as {0}.
    VectorMap read_back;  // what reading the difference over the reference gives
  };
  const Case cases[] = {
      {{{"a", {1}}, {"b", {2}}}, R"({"b":[2]})", {{"a", {1}}, {"b", {2}}, {"z", {0}}}},
      {{{"a", {1, 5}}}, R"({"a":[5]})", {{"a", {1, 5}}, {"z", {0}}}},
      {{{"a", {1}}}, "-", reference},
      // Changed inside, or shortened: only a replacing key can say it.
      {{{"a", {7}}, {"z", {0}}}, R"({"!a":[7]})", {{"a", {7}}, {"z", {0}}}},
      {{{"a", {}}, {"z", {0, 1}}}, R"({"!a":[],"z":[1]})", {{"a", {}}, {"z", {0, 1}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(diff(c.value, reference), c.expected);
    if (c.expected != "-") {
      EXPECT_EQ(json::get<VectorMap>(doc(c.expected.c_str()), reference), c.read_back);
    }
  }
}

// The choice between plain and replacing keys is made at the inner level. Within "k", "a" changed
// inside and needs "!a", the new "c" is a plain key, and the unchanged "b" is left out. So is
// "same" at the outer level.
TEST_F(JsonCodecTest, NestedMapDifferencesReadBackEqual) {
  using Nested = std::map<std::string, VectorMap>;
  const Nested reference{{"k", {{"a", {1, 2}}, {"b", {3}}}}, {"same", {{"x", {1}}}}};
  Nested value = reference;
  value["k"]["a"] = {1, 4};
  value["k"]["c"] = {5};
  const std::string text = diff(value, reference);
  EXPECT_EQ(text, R"({"k":{"!a":[1,4],"c":[5]}})");
  EXPECT_EQ(json::get<Nested>(doc(text.c_str()), reference), value);
}

TEST_F(JsonCodecTest, PairsAndAssignMap) {
  Tokens tokens;
  json::write_pair(tokens, "f", 0.5f);
  json::write_pair(tokens, "u", 4000000000u);
  json::write_pair(tokens, "s", std::string("t"));
  // The last argument marks the final member and leaves out the comma that the earlier pairs put
  // after themselves.
  json::write_pair(tokens, "b", true, true);
  EXPECT_EQ(join_tokens(tokens), R"("f":0.500000,"u":4000000000,"s":"t","b":true)");

  std::map<std::string, VectorMap> destination{{"old", {}}};
  const std::map<std::string, VectorMap> source{{"k", {{"a", {1}}}}};
  // Unlike reading from JSON this does not merge: the "old" entry must be gone afterwards.
  assign_map(destination, source);
  EXPECT_EQ(destination, source);
}

}  // namespace
}  // namespace Corvale
