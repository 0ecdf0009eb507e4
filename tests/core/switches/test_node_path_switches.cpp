// Node paths under load-time switches: each suite runs in a process of its own with its variable
// set (entries in tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <memory>

#include "CoreListedController.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelMetaClass.h"
#include "KelNavigInstancePrivateData.h"
#include "KitSwitch.h"
#include "arx_cst.h"

namespace {

TEST(PathsNoNewManagement, InformationIsRecomputedAndControllersAreNotReset) {
  ASSERT_SWITCH_SET("NO_ARX_NEW_PATH_MANAGEMENT");
  EXPECT_EQ(arx_cst::NewPathManagement(), 0);
  {
    KitModelObject_var model = KitModelObject::New({"m"});
    ListedController controller;
    KelNavigInstance* listed = controller.List(model);
    for (int call = 1; call <= 2; ++call) {
      const std::unique_ptr<KelListValKelUnicodeString> information(listed->GetInformation(nullptr));
      ASSERT_NE(information, nullptr);
      EXPECT_EQ(model->GetIdentifiersCalls(), call);  // forced on every call
    }
    controller.Data()->NotifyAllPathsToUpdate();
    EXPECT_EQ(listed->GetPvtData()->IsPathToUpdate(), 0);
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

TEST(PathsForcedLoad, InstancesAreNamedWhenMadeAndWhenDereferenced) {
  ASSERT_SWITCH_SET("ARX_FORCE_INSTANCE_PATH_LOAD");
  {
    KitModelObject_var root = KitModelObject::New({"r"});
    KitModelObject_var child = KitModelObject::New({"c"});
    root->SetChildren({child});
    auto* rootInstance = new KelNavigInstance(KelBaseUnknown_var(root), nullptr);
    EXPECT_EQ(root->GetIdentifiersCalls(), 1);
    EXPECT_EQ(rootInstance->GetPvtData()->IsPathToUpdate(), 0);

    const std::unique_ptr<KelListPtrKelNavigInstance> children(rootInstance->Dereference(nullptr));
    ASSERT_NE(children, nullptr);
    // Dereference names the root again (forced), then each new child names itself and its ancestors.
    EXPECT_EQ(root->GetIdentifiersCalls(), 3);
    EXPECT_EQ(child->GetIdentifiersCalls(), 1);
    EXPECT_EQ((*children)[1]->GetPvtData()->GetCachedPath().Str(), "c");
    (*children)[1]->Release();
    rootInstance->Release();
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}
}  // namespace
