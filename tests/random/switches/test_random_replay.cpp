// The random test on request: the seed, the number of steps and the mode come from the
// environment, so that a failing seed is replayed, or a long run made:
//   ARBORIX_RANDOM_SEED=7 ARBORIX_RANDOM_STEPS=100000 ARBORIX_RANDOM_FAST=1 random_tests_switches
// ARBORIX_RANDOM_SEED is required; the steps default to 3000, the mode to plain.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "KelMetaClass.h"
#include "KitSwitch.h"
#include "RandomTreeRun.h"

namespace {

// A whole positive number, or `otherwise`.
std::uint64_t NumberFrom(const char* variable, std::uint64_t otherwise) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return otherwise;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return *end == '\0' ? value : otherwise;
}

TEST(RandomReplay, TheSeedAndStepsGivenRunAndLeaveASoundTreeAndNothingAlive) {
  ASSERT_SWITCH_SET("ARBORIX_RANDOM_SEED");
  const std::uint64_t seed = NumberFrom("ARBORIX_RANDOM_SEED", 0);
  const int steps = static_cast<int>(NumberFrom("ARBORIX_RANDOM_STEPS", 3000));
  const bool fastMode = NumberFrom("ARBORIX_RANDOM_FAST", 0) != 0;
  ASSERT_GT(steps, 0) << "ARBORIX_RANDOM_STEPS must be a positive number";
  {
    RandomTreeRun run(seed, fastMode);
    EXPECT_TRUE(run.Run(steps));
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << "seed " << seed << ": " << KelLiveObjectReport();
}

}  // namespace
