// "ARBORIX_LEAK_REPORT" asks for the live-object report at exit: this runs in a process of its
// own, whose entry checks what is printed after the tests.
#include <gtest/gtest.h>

#include "KelBaseUnknown.h"
#include "KelMetaClass.h"
#include "KitSwitch.h"

class TestDog : public KelBaseUnknown {
  KEL_DECLARE_CLASS(TestDog)
};
KEL_IMPLEMENT_CLASS(TestDog, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "Tests")

namespace {

// Kept alive on purpose, reachable from a global, for the report printed at exit.
KelBaseUnknown* keptForTheExitReport = nullptr;

TEST(LeakReportAtExit, ListsTheClassesStillAlive) {
  ASSERT_SWITCH_SET("ARBORIX_LEAK_REPORT");
  keptForTheExitReport = new TestDog;
  EXPECT_EQ(KelLiveObjectReport(), "TestDog: 1 alive\n");
}

}  // namespace
