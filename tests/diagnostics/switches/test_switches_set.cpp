// The switches as the library reads them when every one is set (entry diag_switches_set).
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "DiagnosticsSupport.h"
#include "KelArxSwitches.h"

namespace {

// Runs under the values of the CTest entry diag_switches_set.
class SwitchesSet : public ::testing::Test {
 protected:
  // The value -7 serves as the mark of the entry. If it is missing, the fatal failure stops the
  // test before it changes the environment.
  void SetUp() override { ASSERT_EQ(KelArxSwitches::RedrawLock(), -7) << "runs under the entry diag_switches_set"; }
};

// A failed ASSERT here leaves only this helper, not the calling test.
void ExpectTheValuesOfTheEntry() {
  EXPECT_EQ(KelArxSwitches::TracesLevel(), 12);
  EXPECT_EQ(KelArxSwitches::TracesInst(), 3);
  ASSERT_NE(KelArxSwitches::TraceDir(), nullptr);
  EXPECT_STREQ(KelArxSwitches::TraceDir(), "/nonexistent/diag traces");
  EXPECT_EQ(KelArxSwitches::RedrawLock(), -7);
  EXPECT_EQ(KelArxSwitches::CreateNodeUpdateElem(), 0);
  EXPECT_TRUE(KelArxSwitches::ForceInstancePathLoad()) << "defined, even empty";
  ASSERT_NE(KelArxSwitches::ArxTraces(), nullptr);
  EXPECT_STREQ(KelArxSwitches::ArxTraces(), "Some Folder");
}

TEST_F(SwitchesSet, ConvertTheirValues) { ExpectTheValuesOfTheEntry(); }

TEST_F(SwitchesSet, AreReadOnceAtLoad) {
  // The values are copied into strings because a later setenv may invalidate the pointer that
  // getenv returned.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : diag::kSwitchNames) {
    const char* value = std::getenv(name);
    ASSERT_NE(value, nullptr) << name << " is set by the entry";
    saved.emplace_back(name, value);
    // "99" differs from each expected number and text, so a second reading would show.
    ASSERT_EQ(setenv(name, "99", 1), 0);
  }
  ExpectTheValuesOfTheEntry();
  // This switch counts as set under "99" too, so only removing it could reveal a second reading.
  ASSERT_EQ(unsetenv("ARX_FORCE_INSTANCE_PATH_LOAD"), 0);
  ASSERT_EQ(unsetenv("ARX_TRACES"), 0);
  ExpectTheValuesOfTheEntry();
  for (const auto& each : saved) ASSERT_EQ(setenv(each.first.c_str(), each.second.c_str(), 1), 0);
}

}  // namespace
