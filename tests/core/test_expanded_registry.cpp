// The expanded-node registry: paths as the record, implementations as the fast key; the
// transaction counter, path invalidation and the path-update scope.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <new>

#include "KelMetaClass.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNavigPathUpdateScope.h"
#include "KitModelObject.h"
#include "KitSwitch.h"
#include "arx_cst.h"

namespace {

// These tests drive KelNavigControllerPrivateData directly and then through the controller that
// owns it. The registry holds two collections: a map from path to implementation, which gives the
// node count, and a set of implementations that answers the fast lookup. A table of steps follows
// how the two drift apart and together again as paths are added, looked up and removed. The
// remaining tests cover copying, the transaction counter, marking instance paths for update, the
// nesting of path-update scopes and the list of obsolete paths.
class ExpandedRegistryTest : public ::testing::Test {
 protected:
  // Runs after the test body, when its local handles are gone, so an instance or controller that
  // was not released shows up here by class name.
  void TearDown() override { EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport(); }
};

// Implementations are only compared by address: three distinct addresses will do.
std::array<char, 3> implementationStorage;
// The pointers do not lead to real objects and must never be dereferenced. Valid indexes are 0 to
// 2, and a negative one gives null.
KelBaseUnknown* Impl(int index) {
  return index < 0 ? nullptr : reinterpret_cast<KelBaseUnknown*>(&implementationStorage[index]);
}

enum class Op { Add, Fast, WithUpdate, Remove, RemoveImplOnly, RemoveAll };

// One row of a sequence, not a separate case: the rows share one registry and each starts from the
// state the previous one left. Adding, removing or moving a row can change what later rows must
// expect.
struct Step {
  const char* name;
  Op op;
  const char* path;
  int impl;  // 0 A, 1 B, 2 C, -1 null
  int result;
  std::array<int, 3> fastAfter;  // IsNodeExpandedFast for A, B, C afterwards
  int pathsAfter;
};

TEST_F(ExpandedRegistryTest, PathsAreReboundAndLookedUpByTheRules) {
  // Adding p under A and then under B moves the entry to B and takes A out of the set, but does
  // not put B in. Looking p up with C then puts C in the set while the entry stays B, which is why
  // removing p with B later succeeds. Removing q with B also clears A, the implementation q was
  // bound to. Removing the unknown zz with C takes C from the set only, so the path count stays at
  // 2.
  const Step steps[] = {
      {"a new path enters both collections", Op::Add, "p", 0, 1, {1, 0, 0}, 1},
      {"the same path under B re-binds it", Op::Add, "p", 1, 0, {0, 0, 0}, 1},
      {"B is found through its path", Op::WithUpdate, "p", 1, 1, {0, 0, 0}, 1},
      {"C takes the fast key, the entry stays B", Op::WithUpdate, "p", 2, 1, {0, 0, 1}, 1},
      {"C again confirms the move", Op::Fast, "", 2, 1, {0, 0, 1}, 1},
      {"B is still the entry: answered without a move", Op::WithUpdate, "p", 1, 1, {0, 0, 1}, 1},
      {"an unknown path", Op::WithUpdate, "q", 0, 0, {0, 0, 1}, 1},
      {"a destroyed node leaves the set only", Op::RemoveImplOnly, "", 2, 1, {0, 0, 0}, 1},
      {"nothing left to take", Op::RemoveImplOnly, "", 2, 0, {0, 0, 0}, 1},
      {"a second path", Op::Add, "q", 0, 1, {1, 0, 0}, 2},
      {"removed with another implementation", Op::Remove, "q", 1, 1, {0, 0, 0}, 1},
      {"a third path", Op::Add, "r", 2, 1, {0, 0, 1}, 2},
      {"an unknown path with a listed implementation", Op::Remove, "zz", 2, 1, {0, 0, 0}, 2},
      {"nothing to remove", Op::Remove, "zz", 2, 0, {0, 0, 0}, 2},
      {"a path bound to null", Op::Add, "n", -1, 1, {0, 0, 0}, 3},
      {"a null binding is not expanded", Op::WithUpdate, "n", 0, 0, {0, 0, 0}, 3},
      {"a null binding stays on Remove", Op::Remove, "n", 0, 0, {0, 0, 0}, 3},
      {"the entry bound to B goes", Op::Remove, "p", 1, 1, {0, 0, 0}, 2},
      {"everything goes", Op::RemoveAll, "", 0, 0, {0, 0, 0}, 0},
      {"and nothing is found", Op::WithUpdate, "r", 2, 0, {0, 0, 0}, 0},
  };
  KelNavigControllerPrivateData registry;
  for (const Step& step : steps) {
    // Adds the row's name to failure messages; otherwise every row would report the same line.
    SCOPED_TRACE(step.name);
    KelUnicodeString path(step.path);
    int result = 0;
    switch (step.op) {
      case Op::Add:
        result = registry.AddPathToMapAndUpdateSet(path, Impl(step.impl));
        break;
      case Op::Fast:
        result = registry.IsNodeExpandedFast(Impl(step.impl));
        break;
      case Op::WithUpdate:
        result = registry.IsNodeExpandedWithUpdate(path, Impl(step.impl));
        break;
      case Op::Remove:
        result = registry.RemoveNode(path, Impl(step.impl));
        break;
      case Op::RemoveImplOnly:
        result = registry.RemoveNodeFromImplOnly(Impl(step.impl));
        break;
      case Op::RemoveAll:
        // Returns nothing, so result keeps its initial 0 and the row has to expect 0.
        registry.RemoveAllExpandedNodes();
        break;
    }
    EXPECT_EQ(result, step.result);
    // Checks all three implementations after each row, not just the one used, so a stray or
    // leftover key is noticed at the row that caused it.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(registry.IsNodeExpandedFast(Impl(i)), step.fastAfter[i]) << "implementation " << i;
    EXPECT_EQ(registry.GetNbExpandedNodes(), step.pathsAfter);
  }
}

TEST_F(ExpandedRegistryTest, ACopyHasCollectionsOfItsOwn) {
  KelNavigControllerPrivateData original;
  KelUnicodeString path("p");
  original.AddPathToMapAndUpdateSet(path, Impl(0));
  original.IncrementFastLookupCounter();
  KelNavigControllerPrivateData copy(original);
  copy.RemoveAllExpandedNodes();
  // The counter is copied along with the collections, and clearing the nodes does not reset it.
  EXPECT_EQ(copy.GetFastLookupCounter(), 1);
  EXPECT_EQ(original.GetNbExpandedNodes(), 1);
  EXPECT_EQ(original.IsNodeExpandedFast(Impl(0)), 1);
  // Assignment must also copy the collections: the copy was just emptied and now has the path and
  // the fast key again.
  copy = original;
  EXPECT_EQ(copy.GetNbExpandedNodes(), 1);
  EXPECT_EQ(copy.IsNodeExpandedFast(Impl(0)), 1);
}

TEST_F(ExpandedRegistryTest, TheFastLookupCounterHasNoFloor) {
  KelNavigControllerPrivateData registry;
  EXPECT_EQ(registry.GetFastLookupCounter(), 0);
  EXPECT_EQ(registry.IncrementFastLookupCounter(), 1);
  EXPECT_EQ(registry.IncrementFastLookupCounter(), 2);
  EXPECT_EQ(registry.DecrementFastLookupCounter(), 1);
  EXPECT_EQ(registry.DecrementFastLookupCounter(), 0);
  // One decrement too many gives -1 and is not held at 0, so callers have to balance their own
  // increments and decrements.
  EXPECT_EQ(registry.DecrementFastLookupCounter(), -1);
  EXPECT_EQ(registry.GetFastLookupCounter(), -1);
}

TEST_F(ExpandedRegistryTest, TheControllerOwnsItsPrivateData) {
  EXPECT_EQ(KelNavigControllerPrivateData::GetPrivateDataFromController(nullptr), nullptr);
  auto controller = KelMake<KelNavigController>(KelINavigContainer_var(), nullptr);
  KelNavigControllerPrivateData* data = KelNavigControllerPrivateData::GetPrivateDataFromController(controller);
  // An assertion that stops the test, because the lines below dereference the pointer.
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data, controller->GetPvtData());
  EXPECT_EQ(data->GetController(), controller.get());
  EXPECT_EQ(data->GetNbExpandedNodes(), 0);
  EXPECT_EQ(data->GetFastLookupCounter(), 0);
  // A new record starts with no nodes, no open bracket and no open path-update scope.
  EXPECT_EQ(data->GetPathUpdateDepth(), 0u);
  controller = nullptr;
}

// Resets every instance in the controller's table, and only those.
TEST_F(ExpandedRegistryTest, NotifyingPathsResetsTheControllersInstances) {
  // The marking checked below is tested with the new path management on, so the test stops here if
  // the environment has switched it off.
  ASSERT_TRUE(arx_cst::NewPathManagement()) << "plain entries run with every switch unset";
  KitModelObject_var model = KitModelObject::New({"m"});
  auto controller = KelMake<KelNavigController>(KelINavigContainer_var(), nullptr);
  auto* listed = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
  auto* child = new KelNavigInstance(KelBaseUnknown_var(model), listed);
  controller->GetInstancesList()->Insert(listed, nullptr);  // the table takes the creator's count
  controller->GetInstancesList()->Insert(child, nullptr);
  auto* outside = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
  // Gives each instance a current path, so that none is waiting for an update yet. Without this
  // the expected 1 could be the starting state and would prove nothing.
  for (KelNavigInstance* each : {listed, child, outside}) each->GetPvtData()->SetPath("m");

  KelNavigControllerPrivateData* data = controller->GetPvtData();
  data->NotifyAllPathsToUpdate();
  EXPECT_EQ(listed->GetPvtData()->IsPathToUpdate(), 1);
  EXPECT_EQ(child->GetPvtData()->IsPathToUpdate(), 1);
  EXPECT_EQ(outside->GetPvtData()->IsPathToUpdate(), 0);

  // Notifying a single instance works directly on it, so it does not have to be in the
  // controller's table. The null in the next call is accepted and does nothing.
  data->NotifyPathToUpdate(outside);
  EXPECT_EQ(outside->GetPvtData()->IsPathToUpdate(), 1);
  data->NotifyPathToUpdate(nullptr);
  KelNavigControllerPrivateData().NotifyAllPathsToUpdate();  // no controller: nothing to walk

  // This one never entered the table, so the test still holds its count. The other two go with the
  // controller.
  outside->Release();
  controller = nullptr;
}

TEST_F(ExpandedRegistryTest, OnlyTheFirstOfNestedScopesIsOutermost) {
  KelNavigControllerPrivateData data;
  {
    KelNavigPathUpdateScope outer(&data);
    EXPECT_TRUE(outer.IsOutermost());
    {
      KelNavigPathUpdateScope inner(&data);
      EXPECT_FALSE(inner.IsOutermost());
      // The answer follows the current depth and is not fixed at construction. The outer scope
      // says true at depth 1, false at depth 2 while the inner one is open, and true again once
      // that has closed, so it must be asked at the moment it matters.
      EXPECT_FALSE(outer.IsOutermost());
      EXPECT_EQ(data.GetPathUpdateDepth(), 2u);
    }
    EXPECT_TRUE(outer.IsOutermost());
  }
  EXPECT_EQ(data.GetPathUpdateDepth(), 0u);

  // Scopes on another controller's data do not count.
  KelNavigControllerPrivateData other;
  KelNavigPathUpdateScope first(&data);
  KelNavigPathUpdateScope elsewhere(&other);
  // Each record has its own depth, here 1 and 1, so both scopes are outermost although they are
  // open at the same time.
  EXPECT_TRUE(first.IsOutermost());
  EXPECT_TRUE(elsewhere.IsOutermost());
}

TEST_F(ExpandedRegistryTest, AScopeWithoutPrivateDataIsAProgrammingError) {
  // The statement runs in a child process that is expected to die. The second argument is matched
  // against its error output, so renaming the checked parameter in the scope's constructor would
  // fail this test.
  EXPECT_DEATH(KelNavigPathUpdateScope scope(nullptr), "_controllerPrivateData");
}

TEST_F(ExpandedRegistryTest, DestroyedPrivateDataLeavesTheObsoleteList) {
  // One address for two records in turn: the second registers anew only if the first left the list.
  alignas(KelNavigControllerPrivateData) unsigned char storage[sizeof(KelNavigControllerPrivateData)];
  auto* data = new (storage) KelNavigControllerPrivateData();
  // Registration answers 0 when the record is newly listed and 1 when it was already there.
  EXPECT_EQ(KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(data), 0);
  EXPECT_EQ(KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(data), 1);
  // The storage is a plain array, so the destructor has to be called by hand. It must take the
  // address off the list; otherwise the new record at the same address would be answered with 1.
  data->~KelNavigControllerPrivateData();
  auto* again = new (storage) KelNavigControllerPrivateData();
  EXPECT_EQ(KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(again), 0);
  // Also takes the second record off the list, which would otherwise keep an address in a stack
  // frame that is about to end.
  again->~KelNavigControllerPrivateData();
}

TEST(ArxSwitchesDefault, BothSwitchesAreOnWithoutTheirVariables) {
  // A variable set in the environment would change the answers, so the test first makes sure that
  // neither is present.
  ASSERT_SWITCH_UNSET("NO_ARX_FAST_EXPANDED_NODE_LOOKUP");
  ASSERT_SWITCH_UNSET("NO_ARX_NEW_PATH_MANAGEMENT");
  EXPECT_EQ(arx_cst::FastLookup(), 1);
  EXPECT_EQ(arx_cst::NewPathManagement(), 1);
}

}  // namespace
