// The reader's guards against damaged text: numbers it must not convert itself,
// nesting it must not recurse into, NUL bytes and invalid UTF-8.
#include "support/temp_home.hpp"
#include "utility/json.hpp"
#include "utility/json_codec.hpp"
#include "utility/log_capture.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace Corvale {
namespace {

bool logged_containing(const LogCapture& log, const std::string& text) {
  for (const auto& line : log.lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// RapidJSON 1.1.0 crashes on the first of these and reads the next two wrongly; the
// long mantissa indexed out of bounds. Integers stay exact, also beyond 2^53.
TEST(JsonReader, NumbersReadExactly) {
  struct Case {
    std::string text;
    double expected;
  };
  const std::string long_mantissa = "1" + std::string(261, '0');
  const Case doubles[] = {
      {"6.666061846666E-337", 0.0},
      {"0e100", 0.0},
      {"0E061", 0.0},
      {long_mantissa, 1e261},
      {"1" + std::string(261, '0') + ".5e-261", 1.0},
      {"1.7976931348623157e308", DBL_MAX},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"0.1", 0.1},
      {"-2.5E+3", -2500.0},
      {"1e-400", 0.0},
      {"18446744073709551616", 18446744073709551616.0},
  };
  for (const Case& c : doubles) {
    const json::Document document = json::parse("[" + c.text + "]");
    ASSERT_TRUE(document.IsArray()) << c.text;
    ASSERT_TRUE(document[0].IsNumber()) << c.text;
    EXPECT_EQ(document[0].GetDouble(), c.expected) << c.text;
  }
  EXPECT_TRUE(std::signbit(json::parse("-0.0").GetDouble()));
  EXPECT_TRUE(std::signbit(json::parse("-1e-400").GetDouble()));

  const json::Document big = json::parse("[9007199254740993, -9223372036854775808, 18446744073709551615, -0, 7]");
  ASSERT_TRUE(big.IsArray());
  ASSERT_TRUE(big[0].IsUint64());
  EXPECT_EQ(big[0].GetUint64(), 9007199254740993ull);
  ASSERT_TRUE(big[1].IsInt64());
  EXPECT_EQ(big[1].GetInt64(), std::numeric_limits<int64_t>::min());
  ASSERT_TRUE(big[2].IsUint64());
  EXPECT_EQ(big[2].GetUint64(), std::numeric_limits<uint64_t>::max());
  EXPECT_TRUE(big[3].IsInt());
  EXPECT_EQ(big[3].GetInt(), 0);
  EXPECT_TRUE(big[4].IsInt());
  EXPECT_EQ(json::get<int32_t>(big[4], 0), 7);

  LogCapture log;
  EXPECT_TRUE(json::parse("[1.8e308]").IsNull());
  EXPECT_TRUE(logged_containing(log, "Number too big to be stored in double. (at byte 1)"));
}

std::string nested_objects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(depth, '}');
  return text;
}

TEST(JsonReader, DeepNestingIsRefusedWithoutRecursion) {
  // A million levels would overflow any stack when parsed recursively.
  LogCapture log;
  const std::string arrays = std::string(1000000, '[') + std::string(1000000, ']');
  EXPECT_TRUE(json::parse(arrays).IsNull());
  EXPECT_TRUE(logged_containing(log, "nested deeper than 64 levels. (at byte 64)"));
  EXPECT_TRUE(json::parse(nested_objects(300000)).IsNull());

  EXPECT_TRUE(json::parse(nested_objects(json::max_depth)).IsObject());
  EXPECT_TRUE(json::parse(nested_objects(json::max_depth + 1)).IsNull());
}

TEST(JsonReader, TextIsReadByItsLengthAndMustBeUtf8) {
  testing::TempHome home;
  LogCapture log;
  const std::string with_nul = std::string("{\"a\":1}") + '\0' + "garbage";
  EXPECT_TRUE(json::parse(with_nul).IsNull());
  EXPECT_TRUE(logged_containing(log, "A NUL byte where the text should end. (at byte 7)"));
  // Inside a line comment too: the comment does not hide what follows it.
  EXPECT_TRUE(json::parse(std::string("{} // x") + '\0' + "{").IsNull());
  EXPECT_TRUE(json::parse(std::string("[\"a") + '\0' + "b\"]").IsNull());

  const std::string path = (home.path() / "nul.json").string();
  std::ofstream(path, std::ios::binary) << with_nul;
  log.clear();
  const json::ReadResult result = json::read_file(path);
  EXPECT_TRUE(result.document.IsNull());
  EXPECT_EQ(result.status, json::ReadStatus::damaged);
  EXPECT_TRUE(logged_containing(log, "JSON Parsing error detected in " + path + ": A NUL byte"));

  log.clear();
  EXPECT_TRUE(json::parse("{\"k\xff\": 1}").IsNull());
  EXPECT_TRUE(logged_containing(log, "Invalid encoding in string. (at byte 3)"));
  // The text in the message shows the bad byte escaped, never raw.
  EXPECT_TRUE(logged_containing(log, "{\"k\\xff\": 1}"));
  EXPECT_FALSE(logged_containing(log, "\xff"));
  EXPECT_TRUE(json::parse("[\"\xc0\xaf\"]").IsNull());          // an overlong form
  EXPECT_TRUE(json::parse("[\"\xed\xa0\x80\"]").IsNull());      // a surrogate
  EXPECT_TRUE(json::parse("[\"caf\xc3\xa9\"]").IsArray());      // valid UTF-8 reads
}

// Found by the fuzzer: an escape can decode to a lone surrogate, which the reader
// turned into bytes that are no UTF-8 (and that its own validation then refuses when
// the written text is read back).
TEST(JsonReader, AnEscapedLoneSurrogateIsRefused) {
  LogCapture log;
  EXPECT_TRUE(json::parse(R"(["\udc74"])").IsNull());
  EXPECT_TRUE(json::parse(R"({"\ud800x": 1})").IsNull());
  EXPECT_TRUE(logged_containing(log, "A string holds an escaped surrogate that pairs with none."));
  const json::Document paired = json::parse(R"(["\ud83d\ude00"])");
  ASSERT_TRUE(paired.IsArray());
  EXPECT_EQ(std::string(paired[0].GetString()), "\xf0\x9f\x98\x80");
}

// Found by the fuzzer: a map key that itself begins with "!" was written plainly and
// read back as a replacing key without its "!".
TEST(JsonReader, AMapKeyBeginningWithABangReadsBackAsItself) {
  const std::map<std::string, std::string> map{{"!bang", "a"}, {"plain", "b"}, {"!!two", "c"}};
  json::Tokens tokens;
  json::write(tokens, map);
  const json::Document document = json::parse(join_tokens(tokens));
  EXPECT_EQ((json::get<std::map<std::string, std::string>>(document, {})), map) << join_tokens(tokens);

  std::map<std::string, std::map<std::string, int32_t>> value{{"!k", {{"a", 1}, {"b", 2}}}, {"m", {{"a", 3}}}};
  const auto reference = std::map<std::string, std::map<std::string, int32_t>>{{"!k", {{"a", 1}}}, {"m", {{"a", 1}}}};
  json::Tokens diff;
  ASSERT_TRUE(json::write_diff(diff, value, reference));
  const json::Document read = json::parse(join_tokens(diff));
  EXPECT_EQ(json::get(read, reference), value) << join_tokens(diff);
  json::Tokens unchanged;
  EXPECT_FALSE(json::write_diff(unchanged, reference, reference));
}

// Short decimals are converted without the library; every one must still be the double
// nearest its text, as from_chars gives it, at every length and sign.
TEST(JsonReader, ShortDecimalsReadAsTheNearestDouble) {
  std::vector<std::string> texts = {"0.1",      "-0.000000",        "0.000001",         "123456789012.34",
                                    "-12345678901.2", "999999999999999.9", "0.999999999999999", "12.370000",
                                    "-74.750000", "3.5",              "10.000000",        "1234567890123.456"};
  std::mt19937_64 random(19);
  for (int i = 0; i < 4000; ++i) {
    const int whole_digits = 1 + static_cast<int>(random() % 9);
    const int fraction_digits = 1 + static_cast<int>(random() % 9);
    std::string text = (random() % 2) ? "-" : "";
    text += std::to_string(1 + random() % 9);
    for (int d = 1; d < whole_digits; ++d) text += static_cast<char>('0' + random() % 10);
    if (random() % 5 == 0) text = text.substr(0, text.size() - static_cast<std::size_t>(whole_digits)) + "0";
    text += '.';
    for (int d = 0; d < fraction_digits; ++d) text += static_cast<char>('0' + random() % 10);
    texts.push_back(text);
  }
  std::string array = "[";
  for (const std::string& text : texts) array += text + ",";
  array.back() = ']';
  const json::Document document = json::parse(array);
  ASSERT_TRUE(document.IsArray());
  ASSERT_EQ(document.Size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    double expected = 0.0;
    std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), expected);
    ASSERT_TRUE(document[static_cast<rapidjson::SizeType>(i)].IsDouble()) << texts[i];
    const double read = document[static_cast<rapidjson::SizeType>(i)].GetDouble();
    EXPECT_EQ(read, expected) << texts[i];
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << texts[i];
  }
}

// Text is first read with its strings checked whole; whatever that reading cannot take
// is read again byte by byte, and the message must be the one that reading gives,
// also where a string has more than one fault.
TEST(JsonReader, EveryFaultIsReportedWhereTheCarefulReadingFindsIt) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"[\"a\xff\\q\"]", "Invalid encoding in string. (at byte 3)"},
      {"[\"a\\q\xff\"]", "Invalid escape character in string. (at byte 3)"},
      {"{\"k\": \"\\n\xc3\"}", "Invalid encoding in string. (at byte 9)"},
      {"[\"\\udc00\xff\"]", "Invalid encoding in string. (at byte 8)"},
      {"[\"\xff\", \"\\udc00\"]", "Invalid encoding in string. (at byte 2)"},
      {"[\"\\udc00\", \"\xff\"]", "A string holds an escaped surrogate that pairs with none."},
      {"[\"\xe2\x82\\n\"]", "Invalid encoding in string. (at byte 2)"},
      {"[1, \"\xff\"", "Invalid encoding in string. (at byte 5)"},
      {"[\"\xff\" 1]", "Invalid encoding in string. (at byte 2)"},
      {"[1.5e", "Miss exponent in number. (at byte 5)"},
      {"[\"ok\"]\xff", "The document root must not be followed by other values. (at byte 6)"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_TRUE(json::parse(c.text).IsNull()) << json::printable_utf8(c.text);
    EXPECT_TRUE(logged_containing(log, c.message)) << json::printable_utf8(c.text);
  }
}

// The strings are decoded into room of the text's own size and the numbers are taken
// where they lie: long strings of escapes, numbers at the very end and next to
// punctuation, and keys must all come out whole.
TEST(JsonReader, StringsAndNumbersComeOutWholeWhereverTheyLie) {
  std::string escapes;
  for (int i = 0; i < 2000; ++i) escapes += "\\n\\u00e9\\ud83d\\ude00";
  std::string decoded;
  for (int i = 0; i < 2000; ++i) decoded += "\n\xc3\xa9\xf0\x9f\x98\x80";
  const json::Document document =
      json::parse("{\"" + escapes + "\":[\"" + escapes + "\",-7,2.25,\"caf\xc3\xa9\"],\"n\":12}");
  ASSERT_TRUE(document.IsObject());
  const json::Value* list = json::find(document, decoded);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->IsArray());
  ASSERT_EQ(list->Size(), 4u);
  EXPECT_EQ(std::string((*list)[0].GetString(), (*list)[0].GetStringLength()), decoded);
  EXPECT_EQ((*list)[1].GetInt64(), -7);
  EXPECT_EQ((*list)[2].GetDouble(), 2.25);
  EXPECT_EQ(std::string((*list)[3].GetString()), "caf\xc3\xa9");
  EXPECT_EQ(json::find(document, "n")->GetInt(), 12);

  struct Scalar {
    const char* text;
    double value;
  };
  const Scalar scalars[] = {{"5", 5.0}, {"-0.5", -0.5}, {" 31 ", 31.0}, {"1e2", 100.0}, {"0.25 // note", 0.25}};
  for (const Scalar& scalar : scalars) {
    const json::Document number = json::parse(scalar.text);
    ASSERT_TRUE(number.IsNumber()) << scalar.text;
    EXPECT_EQ(number.GetDouble(), scalar.value) << scalar.text;
  }
  EXPECT_EQ(std::string(json::parse("\"\"").GetString()), "");
}

TEST(JsonReader, PrintableUtf8EscapesOnlyInvalidBytes) {
  EXPECT_EQ(json::printable_utf8("plain caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"),
            "plain caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
  EXPECT_EQ(json::printable_utf8("a\xff" "b\xc3"), "a\\xffb\\xc3");
  EXPECT_EQ(json::printable_utf8("\xe0\x80\x80"), "\\xe0\\x80\\x80");
}

// A float member keeps its value when the number lies beyond the float's range: the
// conversion would be undefined and saving the infinity would write 0.
TEST(JsonReader, NumbersBeyondTheFloatRangeKeepTheValue) {
  const json::Document document = json::parse(R"([1e39, -1e300, 3.4028234e38, {"x": 1e39, "y": 2}])");
  ASSERT_TRUE(document.IsArray());
  {
    json::ProblemScope problems;
    EXPECT_EQ(json::get<float>(document[0], 5.0f), 5.0f);
    EXPECT_EQ(json::get<float>(document[1], 5.0f), 5.0f);
    ASSERT_EQ(problems.problems().size(), 2u);
    EXPECT_NE(problems.problems()[0].find("beyond the range of a float"), std::string::npos);
  }
  EXPECT_EQ(json::get<float>(document[2], 5.0f), 3.4028234e38f);
  const Vector2D v = json::get<Vector2D>(document[3], Vector2D{7.0f, 8.0f});
  EXPECT_EQ(v.x, 7.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(json::get<Vector2D>(document[0], Vector2D{7.0f, 8.0f}).x, 7.0f);
}

}  // namespace
}  // namespace Corvale
