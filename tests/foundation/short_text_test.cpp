// The word-at-a-time comparison of short texts must answer as the plain comparison
// does for every length and every place where two texts differ, reading nothing outside
// either text.
#include "utility/short_text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace Corvale::testing {
namespace {

// A text of exactly `size` bytes at the end of its own allocation, so that a read past
// it is caught by the sanitizers.
std::unique_ptr<char[]> exact(const std::string& text) {
  auto bytes = std::make_unique<char[]>(text.size());
  text.copy(bytes.get(), text.size());
  return bytes;
}

TEST(ShortText, AnswersAsThePlainComparisonForEveryLengthAndDifference) {
  for (std::size_t size = 0; size <= 40; ++size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + i % 26));
    const auto left = exact(text);
    const auto same = exact(text);
    EXPECT_TRUE(short_text_equal({left.get(), size}, {same.get(), size})) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string other = text;
      other[at] = static_cast<char>(other[at] ^ 0x20);
      const auto right = exact(other);
      EXPECT_FALSE(short_text_equal({left.get(), size}, {right.get(), size})) << size << " differing at " << at;
    }
    // Another length never matches, whatever the bytes they share.
    const auto longer = exact(text + "x");
    EXPECT_FALSE(short_text_equal({left.get(), size}, {longer.get(), size + 1})) << size;
  }
}

}  // namespace
}  // namespace Corvale::testing
