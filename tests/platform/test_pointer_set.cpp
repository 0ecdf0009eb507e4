/*
 * Checks a set of raw addresses: inserting and removing tell by their result whether the set
 * changed, and iteration yields what is left.
 */
#include <gtest/gtest.h>

#include <set>

#include "KelPointerSet.h"

namespace {

TEST(PointerSet, InsertLocateRemoveByAddress) {
  int a = 0;
  int b = 0;
  KelPointerSet set;
  EXPECT_TRUE(set.Insert(&a));
  EXPECT_FALSE(set.Insert(&a));
  EXPECT_TRUE(set.Insert(&b));
  EXPECT_TRUE(set.Locate(&a));
  EXPECT_EQ(set.Size(), 2);
  EXPECT_TRUE(set.Remove(&a));
  EXPECT_FALSE(set.Remove(&a));
  EXPECT_FALSE(set.Locate(&a));
  EXPECT_EQ(std::set<void*>(set.begin(), set.end()), std::set<void*>{&b});
  set.RemoveAll();
  EXPECT_EQ(set.Size(), 0);
  EXPECT_EQ(set.begin(), set.end());
}

TEST(PointerSet, CopiesAreIndependent) {
  int a = 0;
  int b = 0;
  KelPointerSet original;
  original.Insert(&a);
  // The two sets then change in opposite directions, so storage shared between them would fail one
  // of the checks below.
  KelPointerSet copy(original);
  copy.Insert(&b);
  original.Remove(&a);
  EXPECT_EQ(original.Size(), 0);
  EXPECT_TRUE(copy.Locate(&a));
  EXPECT_TRUE(copy.Locate(&b));
}

}  // namespace
