// Navigation instances: hand-kept counts, ids, dereferencing, the father chain and its traces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KelARXTrace.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelMetaClass.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KitModelObject.h"

namespace {

// The count, read without changing it.
unsigned int CountOf(KelNavigInstance* instance) {
  // AddRef returns the raised count, so one is taken off after Release has undone it: an instance
  // held once goes 1, 2, 1 and the answer is 1. The caller must hold a count itself.
  const unsigned int raised = instance->AddRef();
  instance->Release();
  return raised - 1;
}

// The tests compare this with absolute numbers, so an instance left over from an earlier test
// would upset them.
long AliveInstances() { return KelNavigInstance::MetaObject()->GetAliveCount(); }

class InstanceTest : public ::testing::Test {
 protected:
  // Runs after the test body's locals are destroyed, so the handles and result lists have let go
  // by then. An ASSERT that leaves the body early skips the hand-written Release calls, and those
  // instances are then reported here as well.
  void TearDown() override { EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport(); }
};

TEST_F(InstanceTest, ChildrenHoldACountOnTheirFatherUntilTheyGo) {
  KitModelObject_var doc = KitModelObject::New({"Doc"});
  KitModelObject_var part = KitModelObject::New({"Part"});
  KitModelObject_var pin = KitModelObject::New({"Pin"});
  doc->SetChildren({part, pin});

  auto* root = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
  EXPECT_EQ(CountOf(root), 1u);
  // The unique_ptr owns the list only. Each instance in it carries a count of its own that the
  // test must give back.
  const std::unique_ptr<KelListPtrKelNavigInstance> children(root->Dereference(nullptr));
  ASSERT_NE(children, nullptr);
  ASSERT_EQ(children->Size(), 2);
  EXPECT_EQ(CountOf(root), 3u);
  EXPECT_EQ(doc->GetChildrenCalls(), 1);
  for (int i = 1; i <= 2; ++i) {
    KelNavigInstance* child = (*children)[i];
    EXPECT_EQ(child->GetFather(), root);
    EXPECT_EQ(CountOf(child), 1u);
    // Ids follow the order of creation, so this holds only while nothing else makes an instance
    // between the root and its children.
    EXPECT_EQ(child->GetId(), root->GetId() + static_cast<unsigned int>(i));
  }
  EXPECT_EQ((*children)[1]->GetReferenceImpl(), part.get());
  EXPECT_EQ((*children)[2]->GetReferenceImpl(), pin.get());

  // The child's last count goes, and its destruction gives back the one it held on the root: 3
  // becomes 2.
  EXPECT_EQ((*children)[1]->Release(), 0u);
  EXPECT_EQ(CountOf(root), 2u);
  EXPECT_EQ(root->Release(), 1u);  // only the second child holds it now
  EXPECT_EQ(AliveInstances(), 2);
  // Both list entries now point to destroyed instances, so nothing may dereference them before the
  // list itself goes.
  EXPECT_EQ((*children)[2]->Release(), 0u);  // takes the root with it
  EXPECT_EQ(AliveInstances(), 0);
}

TEST_F(InstanceTest, DeletingTheResultListLeavesTheCounts) {
  KitModelObject_var doc = KitModelObject::New({"Doc"});
  KitModelObject_var part = KitModelObject::New({"Part"});
  doc->SetChildren({part});
  auto* root = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
  KelListPtrKelNavigInstance* children = root->Dereference(nullptr);
  ASSERT_NE(children, nullptr);
  // Taken before the list is deleted, since the list is the only way to reach the child.
  KelNavigInstance* child = (*children)[1];
  delete children;
  EXPECT_EQ(CountOf(child), 1u);
  EXPECT_EQ(CountOf(root), 2u);
  child->Release();
  root->Release();
}

struct DereferenceCase {
  const char* name;
  bool nullChildren;
  std::vector<int> children;  // indexes into the case's model objects; -1 stands for a null child
  // Tells a null result from an empty list: no children at all gives null, while a list holding
  // only null children gives a list of size 0.
  bool expectList;
  std::vector<int> expected;
};

TEST_F(InstanceTest, DereferenceKeepsModelOrderAndSkipsNullChildren) {
  const DereferenceCase cases[] = {
      {"null list", true, {}, false, {}},
      {"empty list", false, {}, false, {}},
      {"null in the middle", false, {0, -1, 1}, true, {0, 1}},
      {"only nulls", false, {-1, -1}, true, {}},
      {"same child twice", false, {1, 1}, true, {1, 1}},
  };
  for (const DereferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so call counts and children never carry over from the case before.
    KitModelObject_var models[] = {KitModelObject::New({"a"}), KitModelObject::New({"b"})};
    KitModelObject_var father = KitModelObject::New({"f"});
    std::vector<KelBaseUnknown*> children;
    for (int index : c.children) children.push_back(index < 0 ? nullptr : models[index].get());
    father->SetChildren(children);
    father->SetNullChildren(c.nullChildren);

    auto* root = new KelNavigInstance(KelBaseUnknown_var(father), nullptr);
    const std::unique_ptr<KelListPtrKelNavigInstance> result(root->Dereference(nullptr));
    EXPECT_EQ(father->GetChildrenCalls(), 1);
    // A failure here leaves the whole test, not just this case, because ASSERT returns from the
    // function.
    ASSERT_EQ(result != nullptr, c.expectList);
    const int made = result ? result->Size() : 0;
    ASSERT_EQ(made, static_cast<int>(c.expected.size()));
    // The result list counts from 1 and the vector from 0. For "null in the middle", i = 2 reads
    // expected[1], which is 1, so the second instance must stand over model b.
    for (int i = 1; i <= made; ++i) EXPECT_EQ((*result)[i]->GetReferenceImpl(), models[c.expected[i - 1]].get());
    // A skipped null child takes no count: {0, -1, 1} makes two instances, so the root stands at
    // 3. The same child listed twice still makes two instances and two counts.
    EXPECT_EQ(CountOf(root), 1u + static_cast<unsigned int>(made));
    for (int i = 1; i <= made; ++i) (*result)[i]->Release();
    EXPECT_EQ(root->Release(), 0u);
  }
}

TEST_F(InstanceTest, WithoutReferenceOrNavigateObjectThereIsNothingToAsk) {
  auto* empty = new KelNavigInstance(KelBaseUnknown_var(), nullptr);
  EXPECT_EQ(empty->Dereference(nullptr), nullptr);
  EXPECT_EQ(empty->GetInformation(nullptr), nullptr);
  EXPECT_EQ(empty->GetReferenceImpl(), nullptr);
  empty->Release();

  // A plain component answers no navigate interface.
  KelBaseUnknown_var plain = KelMake<KelBaseUnknown>();
  // The reference is kept even though it cannot be navigated, so GetReferenceImpl still gives it
  // back while Dereference gives null.
  auto* silent = new KelNavigInstance(plain, nullptr);
  EXPECT_EQ(silent->Dereference(nullptr), nullptr);
  EXPECT_EQ(silent->GetReferenceImpl(), plain.get());
  silent->Release();
}

TEST_F(InstanceTest, InformationGivesTheIdentificationStrings) {
  KitModelObject_var doc = KitModelObject::New({"Doc", "1"});
  auto* root = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
  const std::unique_ptr<KelListValKelUnicodeString> information(root->GetInformation(nullptr));
  ASSERT_NE(information, nullptr);
  ASSERT_EQ(information->Size(), 2);
  EXPECT_EQ((*information)[1], "Doc");
  EXPECT_EQ((*information)[2], "1");
  root->Release();
}

namespace {

// Null and empty lists both become an empty vector, so a caller that must tell them apart has to
// check the pointer first.
std::vector<std::string> TextsOf(const KelListValKelUnicodeString* strings) {
  std::vector<std::string> texts;
  if (strings)
    for (int i = 1; i <= strings->Size(); ++i) texts.push_back((*strings)[i].Str());
  return texts;
}

}  // namespace

// The list a read gives and the one the cache answers are the same strings, each a list of its
// own; after a reset the model's new strings come back, in the list and in the cached path.
TEST_F(InstanceTest, InformationReadOrCachedGivesTheSameStringsInAListOfItsOwn) {
  struct Case {
    std::vector<std::string> before, after;
    const char* cachedAfter;
  };
  // The cases change the number of strings from two to three, one to one, two to one and one to
  // none, so what is stored must also shrink cleanly.
  const Case cases[] = {
      {{"Doc", "1"}, {"Part", "2", "x"}, "Part2x"},
      {{"Doc"}, {"Part"}, "Part"},
      {{"Doc", "1"}, {"Part"}, "Part"},
      {{"Doc"}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cachedAfter);
    KitModelObject_var doc = KitModelObject::New(c.before);
    auto* root = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
    const std::unique_ptr<KelListValKelUnicodeString> read(root->GetInformation(nullptr));
    const int callsAfterRead = doc->GetIdentifiersCalls();
    const std::unique_ptr<KelListValKelUnicodeString> cached(root->GetInformation(nullptr));
    EXPECT_EQ(doc->GetIdentifiersCalls(), callsAfterRead);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(cached, nullptr);
    // The two must differ, as each unique_ptr deletes its own list.
    EXPECT_NE(read.get(), cached.get());
    EXPECT_EQ(TextsOf(read.get()), c.before);
    EXPECT_EQ(TextsOf(cached.get()), c.before);

    doc->SetIdentifiers(c.after);
    // Changing the model's strings does not reach the cache by itself; the reset is what makes the
    // next request ask the model again.
    root->GetPvtData()->ResetPath();
    const std::unique_ptr<KelListValKelUnicodeString> reread(root->GetInformation(nullptr));
    EXPECT_EQ(TextsOf(reread.get()), c.after);
    // Read only after the new request, because a reset leaves the old path in place until it is
    // recomputed. The strings are joined with nothing between them.
    EXPECT_EQ(root->GetPvtData()->GetCachedPath(), c.cachedAfter);
    const std::unique_ptr<KelListValKelUnicodeString> again(root->GetInformation(nullptr));
    EXPECT_EQ(TextsOf(again.get()), c.after);
    root->Release();
  }
}

// A caller that holds the navigate object gives it: a read asks it and queries nothing; the
// cache answers without asking it; without it the instance asks its model object.
TEST_F(InstanceTest, InformationIsReadThroughTheNavigateObjectTheCallerHolds) {
  KitModelObject_var doc = KitModelObject::New({"Doc", "1"});
  // Its string differs from the document's, so the result shows which of the two objects was
  // asked.
  KitModelObject_var held = KitModelObject::New({"Held"});
  auto* root = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
  const std::unique_ptr<KelListValKelUnicodeString> read(root->GetInformation(nullptr, held.get()));
  EXPECT_EQ(TextsOf(read.get()), std::vector<std::string>{"Held"});
  EXPECT_EQ(held->GetIdentifiersCalls(), 1);
  EXPECT_EQ(doc->GetIdentifiersCalls(), 0);
  EXPECT_EQ(root->GetPvtData()->GetCachedPath(), "Held");

  const std::unique_ptr<KelListValKelUnicodeString> cached(root->GetInformation(nullptr, held.get()));
  EXPECT_EQ(TextsOf(cached.get()), std::vector<std::string>{"Held"});
  EXPECT_EQ(held->GetIdentifiersCalls(), 1);

  root->GetPvtData()->ResetPath();
  const std::unique_ptr<KelListValKelUnicodeString> asked(root->GetInformation(nullptr));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(TextsOf(asked.get()), (std::vector<std::string>{"Doc", "1"}));
  EXPECT_EQ(doc->GetIdentifiersCalls(), 1);
  EXPECT_EQ(root->GetPvtData()->GetCachedPath(), "Doc1");
  root->Release();
}

TEST_F(InstanceTest, DepthExpandedAndUpdateSelectKeepTheirBits) {
  KitModelObject_var doc = KitModelObject::New({"Doc"});
  auto* root = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
  EXPECT_EQ(root->GetDepth(), 0);
  EXPECT_EQ(root->IsExpanded(), 0u);
  EXPECT_EQ(root->GetUpdateSelect(), 0);
  // The depth keeps 31 bits: all 32 bits of -1 are set, and dropping the top one leaves
  // 2147483647.
  root->SetDepth(-1);
  EXPECT_EQ(root->GetDepth(), 2147483647);
  root->SetExpanded(3);
  EXPECT_EQ(root->IsExpanded(), 1u);
  EXPECT_EQ(root->GetDepth(), 2147483647);  // the expanded bit shares the word without touching the depth
  // Only the lowest bit counts: 3 sets the flag, while 2, though not zero, clears it.
  root->SetExpanded(2);
  EXPECT_EQ(root->IsExpanded(), 0u);
  root->SetUpdateSelect(7);
  EXPECT_EQ(root->GetUpdateSelect(), 7);
  root->Release();
}

TEST_F(InstanceTest, SetFatherMovesTheCount) {
  KitModelObject_var model = KitModelObject::New({"m"});
  const KelBaseUnknown_var reference(model);
  auto* first = new KelNavigInstance(reference, nullptr);
  auto* second = new KelNavigInstance(reference, nullptr);
  auto* child = new KelNavigInstance(reference, first);
  EXPECT_EQ(CountOf(first), 2u);

  child->SetFather(first);  // the current father: nothing moves
  EXPECT_EQ(child->GetFather(), first);
  EXPECT_EQ(CountOf(first), 2u);

  child->SetFather(second);
  EXPECT_EQ(CountOf(first), 1u);
  EXPECT_EQ(CountOf(second), 2u);

  EXPECT_EQ(second->Release(), 1u);  // now held by the child only
  // The second instance is destroyed here, which takes the live count from 3 to 2, and its pointer
  // must not be used again.
  child->SetFather(first);           // gives back the last count on the old father
  EXPECT_EQ(AliveInstances(), 2);
  child->SetFather(nullptr);
  EXPECT_EQ(child->GetFather(), nullptr);
  EXPECT_EQ(CountOf(first), 1u);
  child->Release();
  first->Release();
}

// Long enough that releasing or naming the chain by recursion would overflow the default stack.
TEST_F(InstanceTest, AChainOfOneHundredThousandIsNamedAndReleasedWithoutRecursion) {
  constexpr int kLength = 100000;
  KitModelObject_var model = KitModelObject::New({"n"});
  const KelBaseUnknown_var reference(model);
  auto* leaf = new KelNavigInstance(reference, nullptr);
  // Starts at 1 because the root already exists, so the loop adds 99,999 children.
  for (int i = 1; i < kLength; ++i) {
    auto* child = new KelNavigInstance(reference, leaf);
    // Must come after the child is made: until then this is the father's only count, and giving it
    // back would destroy the father.
    leaf->Release();  // the father is now held by its child only
    leaf = child;
  }
  ASSERT_EQ(AliveInstances(), kLength);

  std::string expected = "n";
  for (int i = 1; i < kLength; ++i) expected += "!-!n";
  EXPECT_EQ(KelNavigInstancePrivateData::GetConcanetedNodePath(leaf, 0, nullptr).Str(), expected);
  // All the instances share one model object, so one read for each adds up to the length of the
  // chain.
  EXPECT_EQ(model->GetIdentifiersCalls(), kLength);

  // Each instance destroyed gives back the last count on its father, so this single call takes
  // down the whole chain.
  EXPECT_EQ(leaf->Release(), 0u);
  EXPECT_EQ(AliveInstances(), 0);
}

}  // namespace
