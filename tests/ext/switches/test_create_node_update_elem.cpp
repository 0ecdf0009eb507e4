// "KelARXCreateNodeUpdateElem" is read when the library is loaded: this runs in a process of its own.
#include <gtest/gtest.h>

#include "ExtHookFixture.h"
#include "KelArxSwitches.h"
#include "KitSwitch.h"

namespace {

TEST_F(NodeHooks, WithCreateNodeUpdateElemZeroTheNewNodesExpansionCallsItAndTheFathersDoesNot) {
  ASSERT_SWITCH_SET("KelARXCreateNodeUpdateElem");
  ASSERT_EQ(KelArxSwitches::CreateNodeUpdateElem(), 0);
  Controller().SetDepth(3);
  models.push_back(ChainModel());
  AddRoot(models.back());
  EXPECT_EQ(CallsOn("A"), 2);  // its update, then the end of its own expansion
  EXPECT_EQ(CallsOn("R"), 1);
}

}  // namespace
