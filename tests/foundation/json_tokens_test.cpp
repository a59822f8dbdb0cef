/*
 * Tests the list of tokens that the JSON writers append to, and the functions that turn it into
 * text. Token boundaries matter as much as bytes, so the tests compare the separate tokens as well
 * as the joined text, especially after an edit followed by another append. The two formatters are
 * held against each other, and the float writer against a reference built here from the standard
 * conversions. Random input comes from a fixed seed.
 */
#include "utility/json.hpp"
#include "utility/json_codec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Corvale {
namespace {

using json::Tokens;

// Copies the tokens out one by one, which shows the boundaries that joining would hide.
std::vector<std::string> strings_of(const Tokens& tokens) { return {tokens.begin(), tokens.end()}; }

TEST(JsonTokens, EditsAtTheEndKeepEveryOtherToken) {
  Tokens tokens{"{", "\"a\"", ":", "1", ","};
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens.back(), ",");

  // The removed token's bytes must go too, or the joined text below would still end in a comma.
  tokens.pop_back();
  EXPECT_EQ(strings_of(tokens), (std::vector<std::string>{"{", "\"a\"", ":", "1"}));
  EXPECT_EQ(join_tokens(tokens), "{\"a\":1");

  // Truncating drops whole tokens, and what is appended after starts a new token.
  tokens.resize(2);
  tokens.emplace_back("!");
  EXPECT_EQ(strings_of(tokens), (std::vector<std::string>{"{", "\"a\"", "!"}));

  // A larger count appends empty tokens, as a vector of strings would.
  tokens.resize(4);
  EXPECT_EQ(strings_of(tokens), (std::vector<std::string>{"{", "\"a\"", "!", ""}));
  tokens.emplace_back("y");
  EXPECT_EQ(join_tokens(tokens), "{\"a\"!y");
  tokens.resize(0);
  EXPECT_TRUE(tokens.empty());
  EXPECT_EQ(join_tokens(tokens), "");
  tokens.emplace_back("x");
  EXPECT_EQ(strings_of(tokens), std::vector<std::string>{"x"});
}

TEST(JsonTokens, InsertIntoTheLastTokenOnly) {
  Tokens tokens{"{", "\"key\""};
  // The position counts within the last token, not within the whole text: 1 is just after the
  // opening quote. The append that follows must start behind the lengthened token.
  tokens.insert_into_last(1, "!");
  EXPECT_EQ(tokens, (Tokens{"{", "\"!key\""}));
  tokens.emplace_back(":");
  EXPECT_EQ(join_tokens(tokens), "{\"!key\":");

  // Here the last token is also the first, so it has no predecessor from which its start could be
  // taken.
  Tokens single{"\"k\""};
  single.insert_into_last(1, "!");
  EXPECT_EQ(single, Tokens{"\"!k\""});
}

TEST(JsonTokens, EraseShiftsTheLaterTokens) {
  Tokens tokens{"sentinel", "[", "1", "]"};
  // The returned iterator stands on the token that followed the erased one.
  const auto next = tokens.erase(tokens.begin());
  EXPECT_EQ(*next, "[");
  EXPECT_EQ(tokens, (Tokens{"[", "1", "]"}));
  tokens.erase(tokens.begin() + 1);
  EXPECT_EQ(tokens, (Tokens{"[", "]"}));
  tokens.emplace_back(",");
  EXPECT_EQ(join_tokens(tokens), "[],");
}

TEST(JsonTokens, EqualityComparesTokensNotJustBytes) {
  EXPECT_EQ((Tokens{"a", "b"}), (Tokens{"a", "b"}));
  // Both sides join to "ab" and differ only in where the tokens divide. The next pair also has
  // equal bytes and differs only by an empty token at the end.
  EXPECT_NE((Tokens{"ab"}), (Tokens{"a", "b"}));
  EXPECT_NE((Tokens{"a", ""}), (Tokens{"a"}));
  EXPECT_NE((Tokens{"a", "b"}), (Tokens{"a", "c"}));
  Tokens built;
  built.emplace_back("a");
  json::write_string_token(built, "b");
  EXPECT_EQ(built, (Tokens{"a", "\"b\""}));
  EXPECT_EQ(Tokens{}, Tokens());
}

TEST(JsonTokens, IteratorsWalkTheTokensInOrder) {
  const Tokens tokens{"{", "\"image_file\"", ":", "\"play.png\"", "}"};
  const auto key = std::find(tokens.begin(), tokens.end(), "\"image_file\"");
  // The search must have succeeded before the iterator is offset or dereferenced below.
  ASSERT_NE(key, tokens.end());
  EXPECT_EQ(key - tokens.begin(), 1);
  EXPECT_EQ(*(key + 2), "\"play.png\"");
  EXPECT_EQ(key[2], "\"play.png\"");
  EXPECT_TRUE(key + 2 < tokens.end());
  EXPECT_EQ(std::find(tokens.begin(), tokens.end(), "nothing"), tokens.end());
  EXPECT_EQ(tokens[4], "}");
  EXPECT_EQ(tokens.front(), "{");
}

// A moved list keeps its tokens and takes more; the list it came from starts over.
TEST(JsonTokens, MovedListsKeepWritingIntoTheirOwnBytes) {
  Tokens source{"[", "\"a\""};
  Tokens moved(std::move(source));
  for (int i = 0; i < 300; ++i) moved.emplace_back(",");
  // The 2 tokens that were moved plus 300 appended ones. The first two must survive that growth,
  // which is why one of them is read again.
  EXPECT_EQ(moved.size(), 302u);
  EXPECT_EQ(moved[1], "\"a\"");
  // The source of a move is required to be empty and usable, a stronger promise than the standard
  // library makes for moved-from objects in general.
  EXPECT_TRUE(source.empty());
  source.emplace_back("b");
  EXPECT_EQ(join_tokens(source), "b");

  Tokens assigned{"x"};
  // Assignment discards the "x" already held: the count below is 302 plus the one new bracket.
  assigned = std::move(moved);
  assigned.emplace_back("]");
  EXPECT_EQ(assigned.size(), 303u);
  EXPECT_EQ(assigned.back(), "]");
  moved.emplace_back("y");
  EXPECT_EQ(strings_of(moved), std::vector<std::string>{"y"});
}

// The text of a formatted token list, the way the lines API has always given it.
std::string lines_text(const Tokens& tokens) {
  std::string text;
  for (const auto& line : json::format(tokens)) text += line;
  return text;
}

TEST(JsonTokens, JoinAndFormatOfWrittenValues) {
  // Strings whose text is punctuation stay strings; escapes are written once.
  using Nested = std::map<std::string, std::map<std::string, std::vector<std::string>>>;
  // The map orders keys by byte, so "q" (0x71) is written before "{" (0x7B) although it is listed
  // second here. Its empty list later produces a line of three tabs and nothing else.
  const Nested value{{"a", {{"{", {"}", ",", "[x]"}}, {"q\"\\", {}}}}, {"tab\t", {{"nl\n", {"\b\r"}}}}};
  Tokens tokens;
  json::write(tokens, value);

  EXPECT_EQ(join_tokens(tokens),
            R"({"a":{"q\"\\":[],"{":["}",",","[x]"]},"tab\t":{"nl\n":["\b\r"]}})");

  const std::string expected =
      "{\n"
      "\t\"a\":{\n"
      "\t\t\"q\\\"\\\\\":[\n"
      "\t\t\t\n"
      "\t\t],\n"
      "\t\t\"{\":[\n"
      "\t\t\t\"}\",\n"
      "\t\t\t\",\",\n"
      "\t\t\t\"[x]\"\n"
      "\t\t]\n"
      "\t},\n"
      "\t\"tab\\t\":{\n"
      "\t\t\"nl\\n\":[\n"
      "\t\t\t\"\\b\\r\"\n"
      "\t\t]\n"
      "\t}\n"
      "}\n";
  EXPECT_EQ(json::format_text(tokens), expected);
  EXPECT_EQ(lines_text(tokens), expected);
}

TEST(JsonTokens, FormatTextMatchesTheLines) {
  struct Case {
    const char* name;
    Tokens tokens;
  };
  // The formatters take any token list, not just valid JSON. Tokens such as "{}" or ",," arrive in
  // one piece, and both functions must make the same decision about them.
  const Case cases[] = {
      {"empty", {}},
      {"empty object", {"{", "}"}},
      {"unbalanced", {"}", "]", "x", "[", ","}},
      {"raw tokens", {"{", "\"a\"", ":", "null", ",", "\"b\"", ":", "{}", "}"}},
      {"multi-character punctuation", {"[", "{}", ",", "[]", ",", ",,", "]"}},
      {"empty tokens", {"[", "", ",", "", "]"}},
  };
  for (const auto& c : cases) EXPECT_EQ(json::format_text(c.tokens), lines_text(c.tokens)) << c.name;

  // Deeper than the indents written in one piece, and far more line ends than bytes,
  // so the text outgrows the room first set aside for it.
  Tokens deep;
  // Brackets alternate by index and the closing loop runs backwards, so each of the 40 levels is
  // closed by its own kind.
  for (int i = 0; i < 40; ++i) deep.emplace_back(i % 2 ? "{" : "[");
  deep.emplace_back("\"x\"");
  for (int i = 39; i >= 0; --i) deep.emplace_back(i % 2 ? "}" : "]");
  Tokens dense{"["};
  // Even steps open a level that is never closed, 1501 in all with the first. As each line is
  // indented by its depth, a one-byte token near the end costs about 1500 tabs.
  for (int i = 0; i < 3000; ++i) dense.emplace_back(i % 2 ? "," : "[");
  Tokens long_runs{"{"};
  for (int i = 0; i < 200; ++i) {
    // Keys run through the lengths 0 to 199 and values through 0 to 22, so the bytes between two
    // punctuation tokens vary in number.
    json::write_string_token(long_runs, std::string(static_cast<std::size_t>(i), 'k'));
    long_runs.emplace_back(":");
    json::write_string_token(long_runs, std::string(static_cast<std::size_t>(i % 23), 'v'));
    long_runs.emplace_back(",");
  }
  long_runs.emplace_back("}");
  const Case larger[] = {{"deep", deep}, {"dense punctuation", dense}, {"runs of every length", long_runs}};
  for (const auto& c : larger) EXPECT_EQ(json::format_text(c.tokens), lines_text(c.tokens)) << c.name;
}

// The float writer's text as it was decided by reading each candidate back.
bool reads_back(const char* begin, const char* end, float value) {
  float as_float = 0.0f;
  double as_double = 0.0;
  // Both routes are needed. Reading a double and narrowing it rounds twice, which can land on a
  // different float than reading the text as a float directly.
  return std::from_chars(begin, end, as_float).ec == std::errc() && as_float == value &&
         std::from_chars(begin, end, as_double).ec == std::errc() && static_cast<float>(as_double) == value;
}

std::string reference_float_text(float value) {
  char text[64];
  // The buffer holds the longest fixed form: a sign, 39 digits for the largest float, the point
  // and 6 decimals make 47 characters.
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (result.ec == std::errc() && reads_back(text, result.ptr, value)) return std::string(text, result.ptr);
  result = std::to_chars(text, text + sizeof text, value);
  // The shortest float form is only sure to work when read as a float. If it fails by way of a
  // double, the digits of the exact double value are used instead. For 5e-7f the fixed form
  // misses, and "5e-07" is tried here.
  if (result.ec != std::errc() || !reads_back(text, result.ptr, value)) {
    result = std::to_chars(text, text + sizeof text, static_cast<double>(value));
  }
  return std::string(text, result.ptr);
}

std::string written_float(float value) {
  Tokens tokens;
  json::write_float_token(tokens, value);
  // The marker matches no float text, so a wrong number of tokens counts as a difference and
  // front() is never called on an empty list.
  return tokens.size() == 1 ? std::string(tokens.front()) : std::string("(no single token)");
}

float from_bits(std::uint32_t bits) {
  float value = 0.0f;
  // Copying the bytes is the defined way to reinterpret them; reading through a cast pointer would
  // break the aliasing rules.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t bits_of(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(JsonTokens, FloatTextIsTheOneReadingBackDecides) {
  // 1/128 is 0.0078125 and 3/128 is 0.0234375, both exact in binary with a final 5 in the seventh
  // decimal, so rounding them to six decimals is a true tie.
  std::vector<float> values{0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.37f, 1.0f / 128.0f, 3.0f / 128.0f, 5e-7f, -5e-7f,
                            1e-9f, -1e-9f, 0.0000005f, 0.0000015f, 15.999999f, 16.0f, 16.000002f, 1e7f, 16777216.0f,
                            16777218.0f, 3e38f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                            9223372036854775808.0f, 1.8446744e19f};
  // Every float near the points where the exactness argument changes, and near
  // the places of the rounding ties.
  for (const float centre : {16.0f, 1.0f, 0.5f, 1.0f / 128.0f, 8388608.0f, 16777216.0f, 9223372036854775808.0f}) {
    // Six decimals are off by at most 5e-7. From 16 upwards floats lie 2^-19, about 1.9e-6, apart,
    // so the rounded text still finds its float. Just below 16 the gap is 2^-20 and half of it is
    // about 4.8e-7, so the text can miss.
    for (const float sign : {1.0f, -1.0f}) {
      const std::uint32_t middle = bits_of(centre * sign);
      for (std::uint32_t offset = 0; offset < 4096; ++offset) {
        // Consecutive bit patterns are neighbouring floats of one sign, so these two lines walk up
        // to 4095 steps away from the centre in both directions.
        values.push_back(from_bits(middle + offset));
        values.push_back(from_bits(middle - offset));
      }
    }
  }
  // A wide spread of random floats, in every binade and among the small ones.
  std::mt19937 random(20261226u);
  std::uniform_int_distribution<std::uint32_t> any_bits;
  std::uniform_real_distribution<float> small(-20.0f, 20.0f);
  for (int i = 0; i < 200000; ++i) {
    const float value = from_bits(any_bits(random));
    // NaN and the infinities are left out because the writer replaces them with zero, while the
    // reference would spell them out.
    if (std::isfinite(value)) values.push_back(value);
    values.push_back(small(random));
  }
  std::size_t differing = 0;
  for (const float value : values) {
    const std::string expected = reference_float_text(value);
    const std::string written = written_float(value);
    // The counter rises only on a mismatch because it stands after the comparison. Ten differences
    // are described, and the rest only add to the total checked at the end.
    if (written != expected && ++differing <= 10) {
      ADD_FAILURE() << "bits " << std::hex << bits_of(value) << ": wrote " << written << ", expected " << expected;
    }
  }
  EXPECT_EQ(differing, 0u);
}

TEST(JsonTokens, ScalarTokensLandInTheSharedBuffer) {
  Tokens tokens{"["};
  // The smallest value has no positive counterpart in its type, so a writer that negates it first
  // would overflow.
  json::write_int_token(tokens, std::numeric_limits<long long>::min());
  json::write_unsigned_token(tokens, std::numeric_limits<unsigned long long>::max());
  json::write_float_token(tokens, 0.5f);
  json::write_bool_token(tokens, false);
  json::write_string_token(tokens, "");
  // The length is given because the text contains a NUL. Form feed has a short escape, while NUL
  // and 0x1F need the six-character form.
  json::write_string_token(tokens, std::string("a\0b\x1f\f", 5));
  tokens.emplace_back("]");
  EXPECT_EQ(strings_of(tokens),
            (std::vector<std::string>{"[", "-9223372036854775808", "18446744073709551615", "0.500000", "false",
                                      "\"\"", "\"a\\u0000b\\u001f\\f\"", "]"}));
}

}  // namespace
}  // namespace Corvale
