// The table of the children update: entries by model object, each look-up taking the first
// entry left with its key; it grows as entries come.
#include <gtest/gtest.h>

#include <vector>

#include "KelNodeOldChildTable.h"

namespace {

// Distinct addresses to stand for model objects; only their identity counts.
const KelBaseUnknown* Key(const std::vector<char>& storage, int k) {
  return reinterpret_cast<const KelBaseUnknown*>(storage.data() + 16 * k);
}

TEST(OldChildTable, EachLookUpTakesTheFirstEntryLeftWithItsKey) {
  const std::vector<char> storage(16 * 8);
  KelNodeOldChildTable table(5);
  table.Add(Key(storage, 1), 0);
  table.Add(Key(storage, 2), 1);
  table.Add(Key(storage, 1), 2);
  table.Add(Key(storage, 3), 3);
  table.Add(Key(storage, 1), 4);
  EXPECT_EQ(table.Take(Key(storage, 1)), 0);
  EXPECT_EQ(table.Take(Key(storage, 4)), -1);  // never added
  EXPECT_EQ(table.Take(Key(storage, 1)), 2);
  EXPECT_EQ(table.Take(Key(storage, 2)), 1);
  EXPECT_EQ(table.Take(Key(storage, 2)), -1);  // all taken
  EXPECT_EQ(table.Take(Key(storage, 1)), 4);
  EXPECT_EQ(table.Take(Key(storage, 1)), -1);
  EXPECT_EQ(table.Take(Key(storage, 3)), 3);
}

TEST(OldChildTable, ManyNeighbouringKeysAreEachFoundOnceAsTheTableGrows) {
  constexpr int kCount = 10000;
  const std::vector<char> storage(16 * (kCount + 1));
  KelNodeOldChildTable table(1);
  for (int k = 0; k < kCount; ++k) table.Add(Key(storage, k), k);
  for (int k = kCount - 1; k >= 0; --k) ASSERT_EQ(table.Take(Key(storage, k)), k);
  for (int k = 0; k < kCount; k += 97) EXPECT_EQ(table.Take(Key(storage, k)), -1);
  EXPECT_EQ(table.Take(Key(storage, kCount)), -1);
}

TEST(OldChildTable, AnEmptyTableFindsNothing) {
  const std::vector<char> storage(16);
  KelNodeOldChildTable table(0);
  EXPECT_EQ(table.Take(Key(storage, 0)), -1);
}

}  // namespace
