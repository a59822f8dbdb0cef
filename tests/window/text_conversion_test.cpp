#include "platform/text_conversion.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Corvale {
namespace {

TEST(TextConversion, Utf8AndWideTextRoundTrip) {
  const std::vector<std::pair<std::string, std::wstring>> cases = {
      {"", L""},
      {"Corvale", L"Corvale"},
      {"Gr\xC3\xBCn", L"Gr\u00FCn"},                    // two bytes
      {"\xE2\x80\x94 \xE6\x97\xA5", L"\u2014 \u65E5"},  // three bytes
      {"\xF0\x9F\x8C\xB1", L"\U0001F331"},              // four bytes: a seedling
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", L"\uFFFF\U0010FFFF"},
  };
  for (const auto& [utf8, wide] : cases) {
    SCOPED_TRACE(utf8);
    EXPECT_EQ(widen(utf8), wide);
    EXPECT_EQ(narrow(wide), utf8);
  }
}

TEST(TextConversion, BrokenTextBecomesReplacementCharacters) {
  const std::vector<std::pair<std::string, std::wstring>> cases = {
      {"a\xFF" "b", L"a\uFFFD" L"b"},                    // no lead byte
      {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong "/"
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xE6\x97" "x", L"\uFFFD" L"x"},                   // cut short: the rest is kept
      {"ab\xF0\x9F\x8C", L"ab\uFFFD"},                    // cut off at the end
  };
  for (const auto& [utf8, wide] : cases) {
    SCOPED_TRACE(::testing::PrintToString(utf8));
    EXPECT_EQ(widen(utf8), wide);
  }
  EXPECT_EQ(narrow(std::wstring{static_cast<wchar_t>(0xD800), L'x', static_cast<wchar_t>(0x110000)}),
            "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

}  // namespace
}  // namespace Corvale
