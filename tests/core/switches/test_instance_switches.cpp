// Navigation instances under load-time switches: each suite runs in a process of its own with its
// variable set (entries in tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KelARXTrace.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelMetaClass.h"
#include "KelNavigInstance.h"
#include "KitModelObject.h"
#include "KitSwitch.h"

namespace {

// The id counter is process-wide, so the first id is only seen in a process of its own.
TEST(InstanceIdOwnProcess, IdsStartAtOneAndGrowAcrossInstances) {
  ASSERT_SWITCH_SET("ARBORIX_TEST_FIRST_INSTANCE_ID");
  KitModelObject_var doc = KitModelObject::New({"Doc"});
  KitModelObject_var part = KitModelObject::New({"Part"});
  doc->SetChildren({part, part});
  auto* first = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
  // The list belongs to the caller, but deleting it does not release the children, so each is
  // released by hand below. Positions start at 1, and the part listed twice gets two instances,
  // with ids 2 and 3.
  const std::unique_ptr<KelListPtrKelNavigInstance> children(first->Dereference(nullptr));
  auto* second = new KelNavigInstance(KelBaseUnknown_var(part), nullptr);
  EXPECT_EQ(first->GetId(), 1u);
  ASSERT_NE(children, nullptr);
  EXPECT_EQ((*children)[1]->GetId(), 2u);
  EXPECT_EQ((*children)[2]->GetId(), 3u);
  EXPECT_EQ(second->GetId(), 4u);
  (*children)[1]->Release();
  (*children)[2]->Release();
  // The children are already released, so this ends the first instance. A counter that reused ids
  // could now give 1 again, but the next instance gets 5.
  first->Release();
  auto* third = new KelNavigInstance(KelBaseUnknown_var(part), nullptr);
  EXPECT_EQ(third->GetId(), 5u);  // ids are never given again
  third->Release();
  second->Release();
}

// The flow channel is chosen when the library is loaded: these run with "KelARXTracesInst" set.
class FlowTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_SWITCH_SET("KelARXTracesInst");
    KelARXTrace::KelARXTrace_INIT();
  }
  void TearDown() override {
    // When the switch check fails, SetUp returns before KelARXTrace_INIT, yet gtest still runs
    // TearDown. Leaving here avoids a KelARXTrace_DELETE without its INIT.
    if (HasFatalFailure()) return;
    KelARXTrace::KelARXTrace_DELETE();
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }

  // Builds one expected line, reading the id from the instance, which must therefore still be
  // alive. With id 1, kAddRef, "Doc 1 ", "->" and 2 give "KelNavigInstance::AddRef   INST(i1)=Doc
  // 1 -> ref=2".
  static std::string Line(const char* label, KelNavigInstance* instance, const char* information, const char* separator,
                          unsigned int count) {
    return std::string(label) + " INST(i" + std::to_string(instance->GetId()) + ")=" + information + separator +
           " ref=" + std::to_string(count) + "\n";
  }
  // The trailing spaces of these labels are part of the compared text.
  static constexpr const char* kMade = "KelNavigInstance::KelNavigInstance ";
  static constexpr const char* kAddRef = "KelNavigInstance::AddRef  ";
  static constexpr const char* kRelease = "KelNavigInstance::Release ";
  static constexpr const char* kDeleted = "KelNavigInstance::~KelNavigInstance";
};

TEST_F(FlowTrace, EveryCountChangeIsWrittenWithTheNewCount) {
  KitModelObject_var doc = KitModelObject::New({"Doc", "1"});
  KitModelObject_var part = KitModelObject::New({"Part", "A"});
  doc->SetChildren({part});

  ::testing::internal::CaptureStderr();
  auto* root = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
  const std::unique_ptr<KelListPtrKelNavigInstance> children(root->Dereference(nullptr));
  KelNavigInstance* child = (*children)[1];
  // The child still holds its father, so the count falls from 2 to 1 and the root stays alive
  // until the child is released at the end.
  EXPECT_EQ(root->Release(), 1u);
  // The root's AddRef line comes before the child's own creation line: a new instance takes its
  // father's count first.
  const std::string expected = Line(kMade, root, "Doc 1 ", "->", 1) + Line(kAddRef, root, "Doc 1 ", "->", 2) +
                               Line(kMade, child, "Part A ", "->", 1) + Line(kRelease, root, "Doc 1 ", "->", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
  child->Release();
}

TEST_F(FlowTrace, EachDestructionLineComesBeforeItsFathersRelease) {
  KitModelObject_var model = KitModelObject::New({"m"});
  const KelBaseUnknown_var reference(model);
  auto* top = new KelNavigInstance(reference, nullptr);
  auto* middle = new KelNavigInstance(reference, top);
  auto* leaf = new KelNavigInstance(reference, middle);
  // After these two releases, top is held only by middle and middle only by leaf, so releasing the
  // leaf takes down the whole chain.
  top->Release();
  middle->Release();
  // Built before the leaf is released, because Line reads the ids and all three instances are gone
  // afterwards.
  const std::string expected = Line(kRelease, leaf, "m ", "->", 0) + Line(kDeleted, leaf, "m ", "deleted because", 0) +
                               Line(kRelease, middle, "m ", "->", 0) +
                               Line(kDeleted, middle, "m ", "deleted because", 0) + Line(kRelease, top, "m ", "->", 0) +
                               Line(kDeleted, top, "m ", "deleted because", 0);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(leaf->Release(), 0u);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
}

// The counts go from 1 to 2 on the second father, then from 2 to 1 on the first. Releasing first
// would be dangerous if the same father were set again and only this child held it.
TEST_F(FlowTrace, SetFatherTakesTheNewCountBeforeGivingBackTheOld) {
  KitModelObject_var model = KitModelObject::New({"m"});
  const KelBaseUnknown_var reference(model);
  auto* first = new KelNavigInstance(reference, nullptr);
  auto* second = new KelNavigInstance(reference, nullptr);
  auto* child = new KelNavigInstance(reference, first);

  ::testing::internal::CaptureStderr();
  child->SetFather(second);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            Line(kAddRef, second, "m ", "->", 2) + Line(kRelease, first, "m ", "->", 1));
  child->Release();
  second->Release();
  first->Release();
}

// The output channel is chosen when the library is loaded: this runs with "KelARXTracesLevel" 2.
TEST(InstanceOutputTrace, ANullChildIsSkippedWithOneWarning) {
  ASSERT_SWITCH_SET("KelARXTracesLevel");
  // This test has no fixture, so it pairs INIT and DELETE itself.
  KelARXTrace::KelARXTrace_INIT();
  {
    KitModelObject_var doc = KitModelObject::New({"Doc"});
    KitModelObject_var part = KitModelObject::New({"Part"});
    // The null stands between two valid children to show that the walk goes on after it: the list
    // has size 2, with no empty place.
    doc->SetChildren({part, nullptr, part});
    auto* root = new KelNavigInstance(KelBaseUnknown_var(doc), nullptr);
    ::testing::internal::CaptureStdout();
    const std::unique_ptr<KelListPtrKelNavigInstance> children(root->Dereference(nullptr));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "KelNavigInstance::Dereference : WARNING : ChildInst is NULL\n");
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->Size(), 2);
    // Each child holds a count on the root, so the root goes only once both children and the test
    // have released it.
    for (KelNavigInstance* child : *children) child->Release();
    root->Release();
  }
  KelARXTrace::KelARXTrace_DELETE();
  // The inner block has ended by now, so the model handles have dropped their references before
  // live objects are counted.
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}
}  // namespace
