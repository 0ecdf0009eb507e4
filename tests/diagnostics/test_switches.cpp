#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "DiagnosticsSupport.h"
#include "KelArxSwitches.h"

namespace {

const char* const kSwitchNames[] = {"KelARXTracesLevel",          "KelARXTracesInst", "KelTraceDir",
                                    "KelARXRedrawLock",           "KelARXCreateNodeUpdateElem",
                                    "ARX_FORCE_INSTANCE_PATH_LOAD", "ARX_TRACES"};

TEST(SwitchConversion, ReadsBlanksSignAndDigitsElseZero) {
  struct Case {
    const char* text;
    int defaultValue;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{nullptr, 5, 5},
                                         {nullptr, -1, -1},
                                         {"", 5, 0},
                                         {"0", 1, 0},
                                         {"42", 0, 42},
                                         {"  42", 0, 42},
                                         {"\t\n -17", 0, -17},
                                         {"+8", 0, 8},
                                         {"12abc", 0, 12},
                                         {"7 8", 0, 7},
                                         {"abc", 3, 0},
                                         {"x2", 1, 0},
                                         {"- 3", 1, 0},
                                         {"--3", 1, 0},
                                         {"+-3", 1, 0},
                                         {"   ", 4, 0},
                                         {"2147483647", 0, INT_MAX},
                                         {"-2147483648", 0, INT_MIN},
                                         {"99999999999999999999", 0, INT_MAX},
                                         {"-99999999999999999999", 0, INT_MIN}}) {
    EXPECT_EQ(KelArxSwitches::ToInteger(c.text, c.defaultValue), c.expected)
        << "\"" << (c.text ? c.text : "(null)") << "\" default " << c.defaultValue;
  }
}

class SwitchesUnset : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kSwitchNames)
      if (!diag::IsUnset(name)) GTEST_SKIP() << name << " is set: runs where no switch is set";
  }
};

TEST_F(SwitchesUnset, TakeTheirDefaults) {
  EXPECT_EQ(KelArxSwitches::TracesLevel(), 0);
  EXPECT_EQ(KelArxSwitches::TracesInst(), 0);
  EXPECT_EQ(KelArxSwitches::TraceDir(), nullptr);
  EXPECT_EQ(KelArxSwitches::RedrawLock(), 1);
  EXPECT_EQ(KelArxSwitches::CreateNodeUpdateElem(), 1);
  EXPECT_FALSE(KelArxSwitches::ForceInstancePathLoad());
  EXPECT_EQ(KelArxSwitches::ArxTraces(), nullptr);
}

// Runs under the values of the CTest entry diag_switches_set.
class SwitchesSet : public ::testing::Test {
 protected:
  void SetUp() override {
    if (KelArxSwitches::RedrawLock() != -7) GTEST_SKIP() << "runs under the entry diag_switches_set";
  }
};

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
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : kSwitchNames) {
    const char* value = std::getenv(name);
    ASSERT_NE(value, nullptr) << name << " is set by the entry";
    saved.emplace_back(name, value);
    ASSERT_EQ(setenv(name, "99", 1), 0);
  }
  ExpectTheValuesOfTheEntry();
  ASSERT_EQ(unsetenv("ARX_FORCE_INSTANCE_PATH_LOAD"), 0);
  ASSERT_EQ(unsetenv("ARX_TRACES"), 0);
  ExpectTheValuesOfTheEntry();
  for (const auto& each : saved) ASSERT_EQ(setenv(each.first.c_str(), each.second.c_str(), 1), 0);
}

}  // namespace
