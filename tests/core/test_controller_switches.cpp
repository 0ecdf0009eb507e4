// Controller behaviour under load-time switches; each suite runs in a process of its own with
// its switch set (see tests/CMakeLists.txt) and skips otherwise.
#include <gtest/gtest.h>

#include "CoreControllerFixture.h"
#include "KelArxTransaction.h"
#include "KelEnvironment.h"

namespace {

using SwitchedControllerTest = CoreControllerFixture;

// A skip must come from the test body itself.
#define REQUIRE_SWITCH(name) \
  if (!KelGetEnv(name)) GTEST_SKIP() << "runs in its own process with " << (name) << " set"

using RedrawLockOff = SwitchedControllerTest;
TEST_F(RedrawLockOff, NoControllerIsEverLockedForRedraw) {
  REQUIRE_SWITCH("KelARXRedrawLock");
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
  REQUIRE_SWITCH("NO_ARX_FAST_EXPANDED_NODE_LOOKUP");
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

// Answers KelINavigateObject with other strings than the object's own, through its own identifier.
extern const IID IID_CoreAlternateNavigation;
const IID IID_CoreAlternateNavigation = {0x7e57c0de, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};

using DirectPaths = SwitchedControllerTest;
TEST_F(DirectPaths, OwnComponentThroughTheNavigateIdentifierAncestorsThroughTheirOwn) {
  REQUIRE_SWITCH("NO_ARX_NEW_PATH_MANAGEMENT");
  KitModelObject_var grandfather = KitModelObject::New({"G"});
  KitModelObject_var father = KitModelObject::New({"F"});
  KitModelObject_var child = KitModelObject::New({"C"});
  KelNavigInstance* top = nullptr;
  AddRegisteredElement(grandfather, "g", &top);
  auto* middle = new KelNavigInstance(KelBaseUnknown_var(father), top);
  auto* leaf = new KelNavigInstance(KelBaseUnknown_var(child), middle);
  controller->AddExpandedNode(leaf);
  // Every call rebuilds the direct path from the model objects.
  child->SetIdentifiers({"X"});
  EXPECT_EQ(controller->ListedExpandedNode(leaf), 0);
  child->SetIdentifiers({"C"});
  EXPECT_EQ(controller->ListedExpandedNode(leaf), 1);
  // A father whose object does not navigate is skipped without separator: G!-!C.
  auto* bare = new KelNavigInstance(KelBaseUnknown_var(), top);
  auto* underBare = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"C"})), bare);
  controller->AddExpandedNode(underBare);
  auto* direct = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"C"})), top);
  EXPECT_EQ(controller->ListedExpandedNode(direct), 1);
  for (KelNavigInstance* i : {leaf, middle, underBare, bare, direct}) i->Release();
}

}  // namespace

namespace {

using CallbackStatisticsAtUnload = SwitchedControllerTest;
// The CTest entry checks the eight lines printed when the library is unloaded.
TEST_F(CallbackStatisticsAtUnload, OneSelectAndOneExpand) {
  REQUIRE_SWITCH("ARX_TRACES");
  CoreTestElement* element = AddRegisteredElement(KitModelObject::New({"a"}), "n");
  element->PublishSelect();
  element->PublishExpand();
  EXPECT_EQ(KelNavigController::GetCallbackStatistics().total, 2);
}

}  // namespace
