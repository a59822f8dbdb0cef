/*
 * Checks the round trip between values and JSON text. Values are written into a token list, then
 * joined or laid out as lines, and parsed again, so a fault in either direction shows as a changed
 * value. The reading tests go through real files in a temporary home, while a log capture counts
 * or matches the messages. A capture must be alive before the call it observes, so it is declared
 * ahead of the read or write in its scope.
 */
#include "support/temp_home.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace Corvale {
namespace {

using json::Tokens;

// True when a line of the level ends with the message ("<category> text").
bool logged(const LogCapture& log, const std::string& level, const std::string& message) {
  // The level is right-aligned in eight columns: "error" has 5 letters and gets 3 spaces, giving
  // "[   error] ", and "warning" gets one. A level longer than 8 letters would make the unsigned
  // subtraction wrap round, so pass only short names.
  const std::string tail = "[" + std::string(8 - level.size(), ' ') + level + "] " + message;
  for (const auto& line : log.lines()) {
    if (line.ends_with(tail)) return true;
  }
  return false;
}

class JsonTest : public ::testing::Test {
 protected:
  // Binary mode keeps "\r\n" and other bytes as given on any platform. The stream is a temporary
  // that closes at the end of its statement, so the text is on disk before the path is returned.
  // Writing to a name again replaces the earlier content.
  std::string write_file(const std::string& name, const std::string& text) {
    const auto path = home_.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  testing::TempHome home_;
};

// Returns a copy, because the token list that holds the text dies with this call. The count check
// does not stop the function, hence the separate guard before front().
std::string string_token(const std::string& text) {
  Tokens tokens;
  json::write_string_token(tokens, text);
  EXPECT_EQ(tokens.size(), 1u);
  return tokens.empty() ? std::string() : std::string(tokens.front());
}

TEST_F(JsonTest, EscapedStringsReadBackByteForByte) {
  // Every ASCII byte; bytes above belong to UTF-8 sequences, which the reader validates.
  std::string every_byte;
  // Appending character by character keeps the NUL at position 0, which a string literal read as a
  // C string would end at.
  for (int c = 0; c < 128; ++c) every_byte += static_cast<char>(c);
  const std::string cases[] = {every_byte, "", "plain", "back\\slash \"quoted\"", "\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x82\xac"};
  for (const auto& text : cases) {
    const std::string token = string_token(text);
    // The loop variable is unsigned so that UTF-8 bytes such as 0xC3 compare as 195; as a signed
    // char they would be negative and fail the check.
    for (unsigned char c : token) EXPECT_GE(c, 0x20) << "raw control byte in " << token;
    const json::Document document = json::parse(token);
    ASSERT_TRUE(document.IsString()) << token;
    // The fallback text equals none of the cases, so a read that falls back to it cannot pass.
    EXPECT_EQ(json::get<std::string>(document, "unchanged"), text);
  }
}

TEST_F(JsonTest, EscapeForms) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\\nb", R"("a\\nb")"},         // backslash and n, not a line end
      {"a\nb", R"("a\nb")"},
      {"\t\r\b\f", R"("\t\r\b\f")"},
      {"\"", R"("\"")"},
      {std::string("\0\x1b", 2), R"("\u0000\u001b")"},
      {"\x7f\xc3\xa9", "\"\x7f\xc3\xa9\""},  // DEL and UTF-8 stay as they are
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(string_token(text), expected);
}

TEST_F(JsonTest, FloatsReadBackToTheSameFloat) {
  // 16777217 is 2^24 + 1, which a float cannot hold; the literal is already rounded to 16777216
  // before it is written.
  const float cases[] = {0.0f, -0.0f, 1.0f, -2.25f, 0.1f, 1e-7f, 1e10f, 0.1234567f, 123456.789f,
                         3.4028235e38f, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                         -1.5e-30f, 16777217.0f};
  for (float value : cases) {
    Tokens tokens;
    json::write_float_token(tokens, value);
    ASSERT_EQ(tokens.size(), 1u);
    const json::Document document = json::parse(tokens.front());
    ASSERT_TRUE(document.IsNumber()) << tokens.front();
    EXPECT_EQ(json::get<float>(document, 42.0f), value) << tokens.front();
  }
}

TEST_F(JsonTest, FloatsKeepTheFixedFormWhereItIsExact) {
  // Six decimals are used when they lead back to the same float, otherwise a shorter general form.
  // 0.1f gives "0.100000", but 1e-7f would become "0.000000" and 0.1234567f would become
  // "0.123457", so those two take the other form.
  const std::pair<float, std::string> cases[] = {
      {1.0f, "1.000000"}, {0.5f, "0.500000"}, {0.1f, "0.100000"}, {-2.25f, "-2.250000"},
      {1e10f, "10000000000.000000"}, {1e-7f, "1e-07"}, {0.1234567f, "0.1234567"}};
  for (const auto& [value, expected] : cases) {
    Tokens tokens;
    json::write_float_token(tokens, value);
    EXPECT_EQ(tokens.front(), expected);
  }
}

TEST_F(JsonTest, NonFiniteFloatsAreWrittenAsZeroWithAWarning) {
  const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  for (float value : cases) {
    // A fresh capture for each value makes the count of one apply to that value alone.
    LogCapture log;
    Tokens tokens;
    json::write_float_token(tokens, value);
    ASSERT_EQ(tokens.size(), 1u);
    const json::Document document = json::parse(tokens.front());
    ASSERT_TRUE(document.IsNumber()) << tokens.front();
    EXPECT_EQ(document.GetDouble(), 0.0);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST_F(JsonTest, IntegerTokens) {
  Tokens tokens;
  json::write_int_token(tokens, -2147483648LL);
  json::write_int_token(tokens, 0);
  json::write_unsigned_token(tokens, 4294967295ULL);
  json::write_bool_token(tokens, true);
  json::write_bool_token(tokens, false);
  EXPECT_EQ(tokens, (Tokens{"-2147483648", "0", "4294967295", "true", "false"}));
}

TEST_F(JsonTest, FormatLaysOutOneTabPerDepth) {
  struct Case {
    const char* name;
    Tokens tokens;
    std::vector<std::string> lines;
  };
  // An opening bracket ends its line and a closing one first ends the line before it, so "{" and
  // "}" alone leave a line holding only a tab. In the unbalanced case the depth stays at 0: the
  // first "}" closes an empty line, the second closes "}", and "x" follows on the last line.
  const Case cases[] = {
      {"empty object", {"{", "}"}, {"{\n", "\t\n", "}\n"}},
      {"one member", {"{", "\"a\"", ":", "1", "}"}, {"{\n", "\t\"a\":1\n", "}\n"}},
      {"nested",
       {"{", "\"a\"", ":", "{", "\"b\"", ":", "true", ",", "\"c\"", ":", "\"x\"", "}", ",", "\"d\"", ":", "2", "}"},
       {"{\n", "\t\"a\":{\n", "\t\t\"b\":true,\n", "\t\t\"c\":\"x\"\n", "\t},\n", "\t\"d\":2\n", "}\n"}},
      {"array", {"[", "1", ",", "2", ",", "3", "]"}, {"[\n", "\t1,\n", "\t2,\n", "\t3\n", "]\n"}},
      {"unbalanced", {"}", "}", "x"}, {"\n", "}\n", "}x\n"}},
      {"empty", {}, {"\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(json::format(c.tokens), c.lines) << c.name;
}

TEST_F(JsonTest, FormattedTextReadsBackToTheSameValue) {
  using FloatMap = std::map<std::string, std::vector<float>>;
  // The key contains a quote and a brace, and one list is empty, so the layout must tell
  // punctuation tokens from string contents and its extra white space must not add elements.
  const FloatMap value{{"a", {1.0f, 0.25f}}, {"b", {}}, {"q\"{", {-3.0f}}};
  Tokens tokens;
  json::write(tokens, value);
  std::string text;
  for (const auto& line : json::format(tokens)) text += line;
  const json::Document document = json::parse(text);
  EXPECT_EQ(json::get<FloatMap>(document, {}), value);
}

TEST_F(JsonTest, JoinTokensOfAVector) {
  Tokens tokens;
  json::write(tokens, Vector2D{1.0f, 2.0f});
  EXPECT_EQ(join_tokens(tokens), R"({"x":1.000000,"y":2.000000})");
}

TEST_F(JsonTest, ReadAcceptsCommentsAndGivesNullForSyntaxErrors) {
  struct Case {
    const char* name;
    const char* text;
    bool parses;
  };
  const Case cases[] = {
      {"comments", "// head\n{ /* inner */ \"a\": 1 // tail\n}", true},
      {"crlf", "{\r\n\"a\": 1\r\n}\r\n", true},
      {"trailing comma", "{\"a\": 1,}", false},
      {"trailing comma in array", "{\"a\": [1, 2,]}", false},
      {"unterminated comment", "{\"a\": 1} /* open", false},
      {"malformed", "{\"a\" 1}", false},
      {"two roots", "{} {}", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so it must be read before the next one is written.
    const std::string path = write_file("case.jsonc", c.text);
    LogCapture log;
    const json::Document document = json::read(path);
    if (c.parses) {
      // This has to hold before the member lookup below, since RapidJSON allows lookup by name
      // only on objects.
      ASSERT_TRUE(document.IsObject()) << c.name;
      EXPECT_EQ(document["a"].GetInt(), 1) << c.name;
      EXPECT_EQ(log.lines().size(), 0u) << c.name;
    } else {
      EXPECT_TRUE(document.IsNull()) << c.name;
      EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
  }
}

TEST_F(JsonTest, ReadErrorMessages) {
  {
    // A missing file is told apart from a damaged one: it yields an empty object and an error,
    // whereas text that cannot be parsed yields null and a warning.
    const std::string path = (home_.path() / "missing.json").string();
    LogCapture log;
    const json::Document document = json::read(path);
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(document.MemberCount(), 0u);
    EXPECT_TRUE(logged(log, "error", "<Corvale nc> Attempted to read json from missing file: " + path));
  }
  {
    // Offsets count from zero: in this text the comma is byte 7 and the brace that stands where a
    // name should be is byte 8.
    const std::string path = write_file("bad.json", "{\"a\": 1,}");
    LogCapture log;
    EXPECT_TRUE(json::read(path).IsNull());
    EXPECT_TRUE(logged(log, "warning", "<Corvale nc> JSON Parsing error detected in " + path +
                                                 ": Missing a name for object member. (at byte 8)"));
  }
  {
    LogCapture log;
    // With no file to name, the message quotes the text itself. The fault is at byte 3, the end of
    // the three-byte input.
    EXPECT_TRUE(json::parse("[1,").IsNull());
    EXPECT_TRUE(logged(log, "warning", "<Corvale nc> JSON Parsing error detected in [1,: Invalid value. (at byte 3)"));
  }
  {
    // A folder exists but reads as nothing.
    LogCapture log;
    EXPECT_TRUE(json::read(home_.path().string()).IsNull());
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST_F(JsonTest, ForEachWalksObjectsAndArrays) {
  const json::Document document = json::parse(R"({"o": {"b": 2, "a": 1}, "v": [3, 4], "n": 5})");
  // Members are visited in the order of the text, not sorted, so "o" gives 2 before 1. A number or
  // a missing key gives no calls.
  const std::pair<const char*, std::vector<int>> cases[] = {{"o", {2, 1}}, {"v", {3, 4}}, {"n", {}}, {"missing", {}}};
  for (const auto& [key, expected] : cases) {
    std::vector<int> seen;
    json::for_each(document, key, [&](const json::Value& v) { seen.push_back(v.GetInt()); });
    EXPECT_EQ(seen, expected) << key;
  }
  int calls = 0;
  // The parent here is an array, which has no members to look up, so the callback must not run.
  json::for_each(document["v"], "v", [&](const json::Value&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace Corvale
