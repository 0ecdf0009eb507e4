// The per-class memo of what was learnt: kept per generation, two keys per set, the one used
// least recently giving way.
#include <gtest/gtest.h>

#include <cstddef>

#include "KelNavigClassMemo.h"

namespace {

// Every key in one set, so that the ways are what is tested.
struct OneSet {
  std::size_t operator()(int) const { return 7; }
};

TEST(ClassMemo, KeepsTwoAlternatingKeysOfOneSetAndGivesWayToTheLeastRecent) {
  KelNavigClassMemo<int, int, OneSet> memo;
  EXPECT_EQ(memo.Find(1, 1), nullptr);
  memo.Keep(1, 1, 10);
  memo.Keep(2, 1, 20);
  for (int round = 0; round < 3; ++round) {  // a node's class, then its link's, again and again
    ASSERT_NE(memo.Find(1, 1), nullptr);
    EXPECT_EQ(*memo.Find(1, 1), 10);
    ASSERT_NE(memo.Find(2, 1), nullptr);
    EXPECT_EQ(*memo.Find(2, 1), 20);
  }
  memo.Find(1, 1);  // 2 is now the least recent
  memo.Keep(3, 1, 30);
  EXPECT_EQ(memo.Find(2, 1), nullptr);
  ASSERT_NE(memo.Find(1, 1), nullptr);
  ASSERT_NE(memo.Find(3, 1), nullptr);
  EXPECT_EQ(*memo.Find(3, 1), 30);
}

TEST(ClassMemo, WhatWasKeptAtAnotherGenerationIsNotGiven) {
  KelNavigClassMemo<int, int> memo;
  memo.Keep(4, 1, 40);
  EXPECT_EQ(memo.Find(4, 2), nullptr);
  memo.Keep(4, 2, 41);
  ASSERT_NE(memo.Find(4, 2), nullptr);
  EXPECT_EQ(*memo.Find(4, 2), 41);
}

}  // namespace
