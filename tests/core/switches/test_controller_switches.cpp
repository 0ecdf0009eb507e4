// Controller behaviour under load-time switches; each suite runs in a process of its own with
// its switch set (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include "CoreControllerFixture.h"
#include "KelArxTransaction.h"
#include "KelDictionary.h"
#include "KitSwitch.h"

namespace {

using SwitchedControllerTest = CoreControllerFixture;

using RedrawLockOff = SwitchedControllerTest;
TEST_F(RedrawLockOff, NoControllerIsEverLockedForRedraw) {
  ASSERT_SWITCH_SET("KelARXRedrawLock");
  auto* other = new KelNavigController(KelINavigContainer_var(), nullptr);
  KitModelObject_var model = KitModelObject::New({"a"});
  CoreTestElement* element = AddRegisteredElement(model, "n");
  unsigned char otherLocked = 9;
  element->react = [&](const std::string& op) {
    if (op == "Update") otherLocked = other->IsControllerLockForRedraw();
  };
  controller->PutInUpdateList(model);
  application->EndTransaction();
  EXPECT_EQ(otherLocked, 0);
  other->Release();
}

using NoFastLookup = SwitchedControllerTest;
TEST_F(NoFastLookup, TheFourOperationsUseThePlainTableWhateverTheTransactions) {
  ASSERT_SWITCH_SET("NO_ARX_FAST_EXPANDED_NODE_LOOKUP");
  KelNavigInstance* node = nullptr;
  CoreTestElement* element = AddRegisteredElement(KitModelObject::New({"a"}), "n", &node);
  controller->AddExpandedNode(node);
  KelINavigElement_var asElement(element);
  KelArxTransaction transaction(asElement);
  transaction.Start();
  EXPECT_EQ(controller->ListedExpandedNode(node), 1);
  EXPECT_EQ(controller->GetNbExpandedNodes(), 1);
  EXPECT_EQ(controller->RemoveExpandedNode(nullptr), 0);  // the plain table's answer
  EXPECT_EQ(controller->GetNbExpandedNodes(), 0);
}

using DirectPaths = SwitchedControllerTest;
TEST_F(DirectPaths, OwnComponentThroughTheNavigateIdentifierAncestorsThroughTheirOwn) {
  ASSERT_SWITCH_SET("NO_ARX_NEW_PATH_MANAGEMENT");
  CoreBindAlternateNavigation();
  DestroyController();
  container->navigateIID = &IID_CoreAlternateNavigation;
  MakeController();
  KitModelObject_var grandfather = KitModelObject::New({"G"});
  KelNavigInstance* top = nullptr;
  AddRegisteredElement(grandfather, "g", &top);
  KitModelObject_var fatherModel = KitModelObject::New({"F"});
  auto* father = new KelNavigInstance(KelBaseUnknown_var(fatherModel), top);
  auto* sibling = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"X"})), top);
  auto* leaf = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"C"})), father);
  controller->AddExpandedNode(leaf);  // G!-!F!-!ALT
  auto* otherLeaf = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"Z"})), father);
  EXPECT_EQ(controller->ListedExpandedNode(otherLeaf), 1);  // also G!-!F!-!ALT: the own part is the alternate's
  fatherModel->SetIdentifiers({"F2"});                      // nothing is cached: every call asks the model again
  EXPECT_EQ(controller->ListedExpandedNode(otherLeaf), 0);
  fatherModel->SetIdentifiers({"F"});
  auto* cousin = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"C"})), sibling);
  EXPECT_EQ(controller->ListedExpandedNode(cousin), 0);  // G!-!X!-!ALT: fathers speak for themselves
  // A father whose object does not navigate is skipped without separator: G!-!ALT.
  auto* bare = new KelNavigInstance(KelBaseUnknown_var(), top);
  auto* underBare = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"C"})), bare);
  controller->AddExpandedNode(underBare);
  auto* direct = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"D"})), top);
  EXPECT_EQ(controller->ListedExpandedNode(direct), 1);
  for (KelNavigInstance* i : {leaf, otherLeaf, cousin, father, sibling, underBare, bare, direct}) i->Release();
}

}  // namespace

namespace {

using CallbackStatisticsAtUnload = SwitchedControllerTest;
// The CTest entry checks the eight lines printed when the library is unloaded.
TEST_F(CallbackStatisticsAtUnload, OneSelectAndOneExpand) {
  ASSERT_SWITCH_SET("ARX_TRACES");
  CoreTestElement* element = AddRegisteredElement(KitModelObject::New({"a"}), "n");
  element->PublishSelect();
  element->PublishExpand();
  EXPECT_EQ(KelNavigController::GetCallbackStatistics().total, 2);
}

}  // namespace

namespace {

using DeepDirectPaths = SwitchedControllerTest;
TEST_F(DeepDirectPaths, AHundredThousandLevelChainIsWalkedOnTheDefaultStack) {
  ASSERT_SWITCH_SET("NO_ARX_NEW_PATH_MANAGEMENT");
  constexpr int kLevels = 100000;
  KitModelObject_var model = KitModelObject::New({"n"});
  KelNavigInstance* top = nullptr;
  AddRegisteredElement(model, "top", &top);
  KelNavigInstance* leaf = top;
  for (int i = 1; i < kLevels; ++i) {
    auto* child = new KelNavigInstance(KelBaseUnknown_var(model), leaf);
    if (leaf != top) leaf->Release();  // the child's count keeps its father alive
    leaf = child;
  }
  EXPECT_NE(controller->AddExpandedNode(leaf), 0);
  EXPECT_EQ(controller->ListedExpandedNode(leaf), 1);
  leaf->Release();  // releases the whole chain below the registered top
}

}  // namespace
