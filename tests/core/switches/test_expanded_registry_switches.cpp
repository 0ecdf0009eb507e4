// The expanded-node registry under load-time switches: each suite runs in a process of its own
// with its variable set (entries in tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include "KelMetaClass.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KitModelObject.h"
#include "KitSwitch.h"
#include "arx_cst.h"

namespace {

// Turns off new path management or fast lookup, one per process, and checks that arx_cst still
// reports the other as on. Without new path management, notifying all paths must leave a listed
// instance's path marked as up to date.
TEST(PathsNoNewManagement, NotifyingPathsChangesNothing) {
  ASSERT_SWITCH_SET("NO_ARX_NEW_PATH_MANAGEMENT");
  EXPECT_EQ(arx_cst::FastLookup(), 1);
  {
    KitModelObject_var model = KitModelObject::New({"m"});
    auto* controller = new KelNavigController(KelINavigContainer_var(), nullptr);
    auto* listed = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
    controller->GetInstancesList()->Insert(listed, nullptr);
    // A path is set first so that only the notification could mark it for update.
    listed->GetPvtData()->SetPath("m");
    controller->GetPvtData()->NotifyAllPathsToUpdate();
    EXPECT_EQ(listed->GetPvtData()->IsPathToUpdate(), 0);
    // The test never releases `listed` itself: releasing the controller must free it, or the
    // live-object check fails.
    controller->Release();
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

TEST(PathsNoFastLookup, TheFastLookupSwitchIsOff) {
  ASSERT_SWITCH_SET("NO_ARX_FAST_EXPANDED_NODE_LOOKUP");
  EXPECT_EQ(arx_cst::FastLookup(), 0);
  EXPECT_EQ(arx_cst::NewPathManagement(), 1);
}
}  // namespace
