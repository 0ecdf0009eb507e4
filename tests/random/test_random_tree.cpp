// The model-based random test (RandomTreeRun) over five fixed seeds, some with the expanded-node
// memory's fast mode. Each seed is one test; a failure names the seed and the step. A replay of
// one seed, or a longer run, goes through the own-process entry of switches/test_random_replay.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "KelMetaClass.h"
#include "RandomTreeRun.h"

namespace {

constexpr int kSteps = 3000;

struct RandomCase {
  std::uint64_t seed;
  bool fastMode;  // a KelArxTransaction held open during the run
};
const RandomCase kCases[] = {{1, false}, {2, false}, {3, false}, {42, true}, {2026, true}};

void PrintTo(const RandomCase& randomCase, std::ostream* out) {
  *out << "seed " << randomCase.seed << (randomCase.fastMode ? ", fast mode" : ", plain mode");
}

class RandomTree : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomTree, EveryStepLeavesASoundTreeAndTheEndLeavesNothingAlive) {
  {
    RandomTreeRun run(GetParam().seed, GetParam().fastMode);
    EXPECT_TRUE(run.Run(kSteps));
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << "seed " << GetParam().seed << ": " << KelLiveObjectReport();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTree, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RandomCase>& info) {
                           return "seed" + std::to_string(info.param.seed) + (info.param.fastMode ? "Fast" : "Plain");
                         });

}  // namespace
