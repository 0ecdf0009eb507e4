// The controller's memory of expanded nodes in fast and plain mode, and the transaction bracket.
#include <gtest/gtest.h>

#include "CoreControllerFixture.h"
#include "KelArxTransaction.h"
#include "KelINavigElement.h"

namespace {

// These tests add, look up, count and remove expanded nodes through the controller, which keeps
// them in one of two separate stores. While a started KelArxTransaction is open the fast store is
// used, which can recognise a node by its implementation; otherwise the plain store is used, which
// goes by path alone. A transaction is built on an element, so a test calls Root first to register
// one and then takes it with AnElement. The tests also pin down where the two modes answer
// differently, such as for empty paths and null nodes.
class ExpandedNodesTest : public CoreControllerFixture {
 protected:
  // Registers an element for the model and returns the instance that registration hands back
  // through its last argument.
  KelNavigInstance* Root(const KitModelObject_var& model) {
    KelNavigInstance* instance = nullptr;
    AddRegisteredElement(model, "n", &instance);
    return instance;
  }
  // Gives the first registered element, or a null handle when there is none. Root must have run
  // before, because a bracket on a null element answers -1 and counts nothing.
  KelINavigElement_var AnElement() { return KelINavigElement_var(elements.empty() ? nullptr : elements.front().get()); }
};

TEST_F(ExpandedNodesTest, TransactionBracketCountsOnceAndClosesWhenDestroyed) {
  Root(KitModelObject::New({"a"}));
  KelINavigElement_var element = AnElement();
  {
    KelArxTransaction transaction(element);
    EXPECT_EQ(transaction.End(), 0);  // not started: the counter, unchanged
    EXPECT_EQ(transaction.Start(), 1);
    KelArxTransaction second(element);
    EXPECT_EQ(second.Start(), 2);  // every started bracket counts
    EXPECT_EQ(second.End(), 1);
    // A second End on a closed bracket must not count down again. The counter goes 1, 2, 1 and
    // stays at 1, which is the share of the first bracket; that one is still open and gives it
    // back when destroyed.
    EXPECT_EQ(second.End(), 1);
  }
  KelArxTransaction after(element);
  EXPECT_EQ(after.End(), 0);  // the destroyed open brackets closed themselves
  KelArxTransaction detached(nullptr);
  EXPECT_EQ(detached.Start(), -1);
  EXPECT_EQ(detached.End(), -1);
}

TEST_F(ExpandedNodesTest, FastModeAnswersFromTheImplementationAndRecordsEachPathOnce) {
  KelNavigInstance* node = Root(KitModelObject::New({"Doc", "1"}));
  KelArxTransaction transaction(AnElement());
  transaction.Start();
  EXPECT_EQ(controller->AddExpandedNode(node), 1);
  EXPECT_EQ(controller->AddExpandedNode(node), 0);
  EXPECT_EQ(controller->GetNbExpandedNodes(), 1);
  EXPECT_EQ(controller->ListedExpandedNode(node), 1);
  EXPECT_EQ(controller->AddExpandedNode(nullptr), 0);
  EXPECT_EQ(controller->ListedExpandedNode(nullptr), 0);
  EXPECT_EQ(controller->RemoveExpandedNode(node), 1);
  EXPECT_EQ(controller->ListedExpandedNode(node), 0);
  controller->AddExpandedNode(node);
  // In fast mode a null node means all nodes, and the answer is 1. Plain mode also forgets
  // everything but answers 0.
  EXPECT_EQ(controller->RemoveExpandedNode(nullptr), 1);
  EXPECT_EQ(controller->GetNbExpandedNodes(), 0);
}

TEST_F(ExpandedNodesTest, FastModeFindsARebuiltNodeByPathThenByImplementation) {
  KitModelObject_var original = KitModelObject::New({"Doc", "1"});
  KelNavigInstance* node = Root(original);
  KelArxTransaction transaction(AnElement());
  transaction.Start();
  controller->AddExpandedNode(node);
  // The same identification on another object: a rebuilt node.
  KitModelObject_var rebuilt = KitModelObject::New({"Doc", "1"});
  auto* again = new KelNavigInstance(KelBaseUnknown_var(rebuilt), nullptr);
  EXPECT_EQ(controller->ListedExpandedNode(again), 1);
  // The lookup just above matched by path, which meant reading the identifiers, and it also
  // recorded the new implementation. Resetting the counter here shows that the next lookup no
  // longer needs the path.
  rebuilt->ResetCalls();
  EXPECT_EQ(controller->ListedExpandedNode(again), 1);
  EXPECT_EQ(rebuilt->GetIdentifiersCalls(), 0);  // answered from the fast set
  // This instance was never given to the controller, so the test has to release it.
  again->Release();
}

TEST_F(ExpandedNodesTest, FastModeRefusesAnEmptyPath) {
  KelNavigInstance* node = Root(KitModelObject::New({}));
  KelArxTransaction transaction(AnElement());
  transaction.Start();
  // A model without identifiers gives an empty path, which fast mode turns down without recording
  // anything.
  EXPECT_EQ(controller->AddExpandedNode(node), 0);
  EXPECT_EQ(controller->GetNbExpandedNodes(), 0);
}

TEST_F(ExpandedNodesTest, PlainModeKeepsOneCopyPerPathAndMakesNoTableBeforeTheFirstAdd) {
  KelNavigInstance* node = Root(KitModelObject::New({"a"}));
  EXPECT_EQ(controller->ListedExpandedNode(node), 0);
  EXPECT_EQ(controller->GetNbExpandedNodes(), 0);
  EXPECT_EQ(controller->RemoveExpandedNode(node), 0);
  // Plain mode promises only a nonzero answer for a new path, so the test does not compare with 1
  // as the fast mode test does.
  EXPECT_NE(controller->AddExpandedNode(node), 0);
  EXPECT_EQ(controller->AddExpandedNode(node), 0);
  EXPECT_EQ(controller->GetNbExpandedNodes(), 1);
  EXPECT_EQ(controller->ListedExpandedNode(node), 1);
  // Plain mode records an empty path like any other.
  EXPECT_NE(controller->AddExpandedNode(nullptr), 0);
  EXPECT_EQ(controller->ListedExpandedNode(nullptr), 1);
  EXPECT_EQ(controller->GetNbExpandedNodes(), 2);
  EXPECT_EQ(controller->RemoveExpandedNode(node), 1);
  EXPECT_EQ(controller->RemoveExpandedNode(nullptr), 0);  // forgets everything, answers 0
  EXPECT_EQ(controller->GetNbExpandedNodes(), 0);
}

TEST_F(ExpandedNodesTest, TheTwoStoresDoNotSeeEachOther) {
  KelNavigInstance* plain = Root(KitModelObject::New({"plain"}));
  KelNavigInstance* fast = Root(KitModelObject::New({"fast"}));
  controller->AddExpandedNode(plain);
  {
    KelArxTransaction transaction(AnElement());
    transaction.Start();
    // The plain node is still stored, but the open bracket sends the lookup to the fast store.
    // Once the bracket closes the position is reversed: fast is no longer found and plain is found
    // again.
    EXPECT_EQ(controller->ListedExpandedNode(plain), 0);
    controller->AddExpandedNode(fast);
    EXPECT_EQ(controller->ListedExpandedNode(fast), 1);
  }
  EXPECT_EQ(controller->ListedExpandedNode(fast), 0);
  EXPECT_EQ(controller->ListedExpandedNode(plain), 1);
}

// The paths stay stored when the controller goes: the sanitizer build's leak check fails this test
// unless the destructor empties the plain table.
TEST_F(ExpandedNodesTest, PlainPathsFollowTheFatherChain) {
  KitModelObject_var parentModel = KitModelObject::New({"Doc", "1"});
  KitModelObject_var childModel = KitModelObject::New({"Part", "A"});
  KelNavigInstance* parent = Root(parentModel);
  auto* child = new KelNavigInstance(KelBaseUnknown_var(childModel), parent);
  controller->AddExpandedNode(child);
  // Another object with the same identifiers under the same father yields the same path, so it
  // counts as expanded. The orphan has the same identifiers but no father, so its path lacks the
  // parent's part and does not match.
  auto* sameChild = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"Part", "A"})), parent);
  EXPECT_EQ(controller->ListedExpandedNode(sameChild), 1);
  auto* orphan = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"Part", "A"})), nullptr);
  EXPECT_EQ(controller->ListedExpandedNode(orphan), 0);
  for (KelNavigInstance* i : {child, sameChild, orphan}) i->Release();
}

}  // namespace
