// "ARBORIX_DEVELOPMENT" is read once per process: each kind of value runs in a process of its own,
// from an entry that also says what the answer must be.
#include <gtest/gtest.h>

#include <cstdlib>

#include "KelEnvironment.h"

namespace {

TEST(DevelopmentStageOwnProcess, FollowsTheEnvironmentReadOnce) {
  const char* expected = std::getenv("ARBORIX_TEST_EXPECT_DEVELOPMENT");
  ASSERT_NE(expected, nullptr) << "runs from the entries that set ARBORIX_TEST_EXPECT_DEVELOPMENT";
  const int stage = KelDevelopmentStage();
  EXPECT_EQ(stage, std::atoi(expected));
  ASSERT_EQ(setenv("ARBORIX_DEVELOPMENT", stage ? "0" : "1", 1), 0);
  EXPECT_EQ(KelDevelopmentStage(), stage) << "the switch is read once";
}

}  // namespace
