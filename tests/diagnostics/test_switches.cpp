/*
 * Checks how a switch's text is turned into an integer, and which value each switch accessor gives
 * when its switch is unset. The conversion is called directly with its text, so it does not depend
 * on the environment; the defaults do, and their fixture first makes sure that no switch is set.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "DiagnosticsSupport.h"
#include "KelArxSwitches.h"
#include "KitSwitch.h"

namespace {

TEST(SwitchConversion, ReadsBlanksSignAndDigitsElseZero) {
  struct Case {
    const char* text;
    int defaultValue;
    int expected;
  };
  // Only a null text gives the default; an empty or unreadable one gives 0, whatever the default
  // is. Reading skips leading blanks, takes at most one sign and stops at the first character that
  // is no digit, so "12abc" gives 12 and "--3" gives 0. Values out of range are held at INT_MAX or
  // INT_MIN.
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
    for (const char* name : diag::kSwitchNames) ASSERT_SWITCH_UNSET(name);
  }
};

TEST_F(SwitchesUnset, TakeTheirDefaults) {
  EXPECT_EQ(KelArxSwitches::TracesLevel(), 0);
  EXPECT_EQ(KelArxSwitches::TracesInst(), 0);
  EXPECT_EQ(KelArxSwitches::TraceDir(), nullptr);
  // These two are on when unset, unlike the level and instance switches above.
  EXPECT_EQ(KelArxSwitches::RedrawLock(), 1);
  EXPECT_EQ(KelArxSwitches::CreateNodeUpdateElem(), 1);
  EXPECT_FALSE(KelArxSwitches::ForceInstancePathLoad());
  EXPECT_EQ(KelArxSwitches::ArxTraces(), nullptr);
}

}  // namespace
