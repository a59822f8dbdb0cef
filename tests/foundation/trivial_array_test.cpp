// The realloc-grown array under the JSON tokens: growth, cuts, fills and erasures keep
// every value, and copies never share their storage.
#include "utility/trivial_array.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Corvale::testing {
namespace {

// Copies the elements out through data() and size(), so a comparison also shows that they lie side
// by side in storage.
std::vector<uint32_t> values_of(const TrivialArray<uint32_t>& array) {
  return std::vector<uint32_t>(array.data(), array.data() + array.size());
}

TEST(TrivialArray, KeepsItsValuesThroughGrowthCutsFillsAndErasures) {
  TrivialArray<uint32_t> array;
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 100000; ++i) {
    array.push_back(i * 7);
    expected.push_back(i * 7);
  }
  EXPECT_EQ(values_of(array), expected);

  array.resize(3);
  // The fill value goes to the new places alone: 0, 7, 14 stay and three 42s follow.
  array.resize(6, 42);
  EXPECT_EQ(values_of(array), (std::vector<uint32_t>{0, 7, 14, 42, 42, 42}));
  array.erase(1);
  // Indexes count in the array as it is now. After erase(1) took out the 7, five values are left,
  // and index 4 is the last of them.
  array.erase(4);
  EXPECT_EQ(values_of(array), (std::vector<uint32_t>{0, 14, 42, 42}));
  array.pop_back();
  EXPECT_EQ(array.back(), 42u);
  array.clear();
  EXPECT_TRUE(array.empty());
  // After clear() both places are new, so none of the old values may show through.
  array.resize(2, 5);
  EXPECT_EQ(values_of(array), (std::vector<uint32_t>{5, 5}));
}

TEST(TrivialArray, CopiesAndMovesOwnTheirValues) {
  TrivialArray<uint32_t> source;
  for (uint32_t i = 0; i < 1000; ++i) source.push_back(i);
  TrivialArray<uint32_t> copy = source;
  EXPECT_EQ(copy, source);
  // Writing to the copy must not reach the source; shared storage would change both.
  copy[0] = 99;
  EXPECT_EQ(source[0], 0u);
  EXPECT_FALSE(copy == source);

  TrivialArray<uint32_t> moved = std::move(copy);
  EXPECT_EQ(moved[0], 99u);
  EXPECT_EQ(moved.size(), 1000u);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from array is empty
  // A moved-from array is not just empty but usable, and grows again from nothing.
  copy.push_back(1);
  EXPECT_EQ(values_of(copy), std::vector<uint32_t>{1});

  // Assigns over an array that already holds values, first with as many and then with none, so old
  // contents must be replaced completely.
  moved = source;
  EXPECT_EQ(moved, source);
  TrivialArray<uint32_t> empty;
  moved = empty;
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved, empty);
}

}  // namespace
}  // namespace Corvale::testing

namespace Corvale::testing {
namespace {

TEST(TrivialArray, ALargeBlockLetGoIsTakenByTheNextLargeArrayOfTheThread) {
  // Blocks kept from earlier tests on this thread would spoil the byte counts and the address
  // check.
  kept_blocks::drop_all();
  const uint32_t* first_block = nullptr;
  {
    TrivialArray<uint32_t> first;
    for (uint32_t i = 0; i < 100000; ++i) first.push_back(i);
    first_block = first.data();
  }
  EXPECT_GE(kept_blocks::kept_bytes(), 100000 * sizeof(uint32_t));

  // Small arrays come and go without it; the first that grows large takes it, values
  // and all.
  const std::size_t kept = kept_blocks::kept_bytes();
  {
    TrivialArray<uint32_t> small;
    for (uint32_t i = 0; i < 100; ++i) small.push_back(i);
  }
  EXPECT_EQ(kept_blocks::kept_bytes(), kept);
  TrivialArray<uint32_t> second;
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 30000; ++i) {
    second.push_back(i * 3);
    expected.push_back(i * 3);
  }
  // 30000 values need 120,000 bytes, which fit in the kept block of at least 400,000. The array
  // starts small and moves into that block as it grows, so the earlier values have to move too.
  EXPECT_EQ(second.data(), first_block);
  EXPECT_EQ(values_of(second), expected);
  // A block in use no longer counts as kept.
  EXPECT_EQ(kept_blocks::kept_bytes(), 0u);
  kept_blocks::drop_all();
}

TEST(TrivialArray, TheThreadKeepsAFewBlocksAndAFewTensOfMegabytesAtMost) {
  kept_blocks::drop_all();
  for (int round = 0; round < 10; ++round) {
    std::vector<TrivialArray<uint32_t>> arrays(3);
    // Each array takes 4 MB in the first round and 40 MB in the last. One of the largest alone
    // exceeds the 32 MiB allowed below, so not all blocks can be kept.
    for (auto& array : arrays) array.resize(static_cast<std::size_t>(1 + round) * 1000000, 7);
  }
  EXPECT_LE(kept_blocks::kept_bytes(), 32u * 1024 * 1024);
  EXPECT_GT(kept_blocks::kept_bytes(), 0u);
  // Arrays made from kept blocks still start from their own values.
  TrivialArray<uint32_t> fresh;
  // The blocks let go were full of 7s, so the fill has to write each new place rather than rely on
  // fresh memory.
  fresh.resize(200000, 1);
  EXPECT_EQ(fresh[0], 1u);
  EXPECT_EQ(fresh[199999], 1u);
  kept_blocks::drop_all();
  EXPECT_EQ(kept_blocks::kept_bytes(), 0u);
}

}  // namespace
}  // namespace Corvale::testing
