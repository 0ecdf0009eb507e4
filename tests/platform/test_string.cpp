/*
 * Checks that a byte string carries its own length, so an embedded zero counts, and that a copy
 * keeps its value when its source is reassigned.
 */
#include <gtest/gtest.h>

#include "KelString.h"

namespace {

TEST(String, HoldsBytes) {
  const KelString command("Expand");
  EXPECT_STREQ(command.CastToCharPtr(), "Expand");
  EXPECT_EQ(command.GetLength(), 6);
  EXPECT_FALSE(command.IsEmpty());
  EXPECT_TRUE(KelString(static_cast<const char*>(nullptr)).IsEmpty());
  // The length is passed because a plain C string ends at its first zero byte.
  const KelString withZero("a\0b", 3);
  EXPECT_EQ(withZero.GetLength(), 3);
  EXPECT_FALSE(withZero == KelString("a")) << "the zero byte is part of the value";
}

TEST(String, CopiesAndAssignsIndependently) {
  KelString original("Collapse");
  KelString copy(original);
  original = "Select";
  EXPECT_TRUE(copy == KelString("Collapse"));
  EXPECT_TRUE(original == KelString("Select"));
  EXPECT_TRUE(copy != original);
  copy = original;
  EXPECT_TRUE(copy == original);
}

}  // namespace
