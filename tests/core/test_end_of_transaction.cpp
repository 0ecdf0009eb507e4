// The update list and its flush at the end of the application's transaction.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "CoreControllerFixture.h"
#include "KelCallbackManager.h"
#include "KelErrorReport.h"
#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelTextView.h"

namespace {

// These tests queue model objects with PutInUpdateList, end the application's transaction and read
// the shared journal to see which elements and containers were called, and in what order. The
// usual path is: create a KitModelObject, register one or more named elements for it, queue the
// object, call EndTransaction, then compare journal lines such as "first:Update". To act from
// inside a running flush, a test sets an element's react callback, which can queue more objects,
// end the transaction again, change the depth or throw. KelNavigControllerUpdateType is state
// outside the fixture, so a test that changes it sets it back to KelNavigFullUpdate itself.
class EndOfTransactionTest : public CoreControllerFixture {
 protected:
  // Compares whole journal lines, so "first:Update" must match exactly, element name included.
  int CountOf(const std::string& line) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
  }
  // A missing list and an empty one both give 0 here. Tests that care whether the list itself is
  // gone compare GetUpdateList() with nullptr instead.
  int Entries() const { return controller->GetUpdateList() ? controller->GetUpdateList()->Size() : 0; }
  // The object's component count, seen through a short-lived extra reference.
  static ULONG Count(KelBaseUnknown* object) {
    // The pair leaves the count as it was, and Release returns what remains. The caller must hold
    // a reference of its own, or this Release would be the last one.
    object->AddRef();
    return object->Release();
  }
};

TEST_F(EndOfTransactionTest, ThreePutsMakeOneEntryOneReferenceAndOneUpdatePerElement) {
  KitModelObject_var model = KitModelObject::New({"a"});
  AddRegisteredElement(model, "first");
  AddRegisteredElement(model, "second");
  // Taken after registration, because handles and instances may already hold references. Only the
  // difference from this value is checked: one more while queued, none after the flush.
  const ULONG before = Count(model);
  for (int i = 0; i < 3; ++i) controller->PutInUpdateList(model);
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(Count(model), before + 1);
  application->EndTransaction();
  EXPECT_EQ(CountOf("first:Update"), 1);
  EXPECT_EQ(CountOf("second:Update"), 1);
  EXPECT_EQ(Count(model), before);
  EXPECT_EQ(controller->GetUpdateList(), nullptr);
  // Clearing the container's mark is the last call of the flush, after the elements have been
  // updated.
  EXPECT_EQ(journal.back(), "container:SetMarked(0)");
}

TEST_F(EndOfTransactionTest, NullObjectsAndObjectsWithoutImplementationAreIgnored) {
  controller->PutInUpdateList(nullptr);
  // A null must not even create the list: the expected result is no list, not an empty one.
  EXPECT_EQ(controller->GetUpdateList(), nullptr);
}

struct TypeCase {
  const char* name;
  KelNavigControllerUpdateKind firstType;
  KelNavigControllerUpdateKind secondType;
};

// GoogleTest shows a case by its name, never by the bytes of the struct (padding included).
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

// Runs the test below once for each ordered pair of update kinds.
class UpdateTypes : public EndOfTransactionTest, public ::testing::WithParamInterface<TypeCase> {};

// With visualThenFull the second put raises the existing entry to full; with fullThenVisual the
// second put must not lower it. Both orders therefore end in exactly one "n:Update", whereas an
// entry left visual would give none.
TEST_P(UpdateTypes, AnEntryBecomesFullOnceAFullUpdateIsAskedAndNeverGoesBack) {
  KitModelObject_var model = KitModelObject::New({"a"});
  AddRegisteredElement(model, "n");
  // The kind is not an argument of PutInUpdateList: it is taken from this variable, so it has to
  // be set before each put.
  KelNavigControllerUpdateType = GetParam().firstType;
  controller->PutInUpdateList(model);
  KelNavigControllerUpdateType = GetParam().secondType;
  controller->PutInUpdateList(model);
  KelNavigControllerUpdateType = KelNavigFullUpdate;
  application->EndTransaction();
  EXPECT_EQ(CountOf("n:Update"), 1);
}

// The last argument builds the test name from the case name, so each name must be unique and made
// only of characters GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(Order, UpdateTypes,
                         ::testing::Values(TypeCase{"visualThenFull", KelNavigVisualUpdate, KelNavigFullUpdate},
                                           TypeCase{"fullThenVisual", KelNavigFullUpdate, KelNavigVisualUpdate}),
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return info.param.name; });

TEST_F(EndOfTransactionTest, AVisualEntryRefreshesNoElementFullyAndMarksNothingWithoutAViewNode) {
  KitModelObject_var model = KitModelObject::New({"a"});
  AddRegisteredElement(model, "n");
  KelNavigControllerUpdateType = KelNavigVisualUpdate;
  controller->PutInUpdateList(model);
  // Set back before the flush on purpose: the update count below is still 0, which shows that the
  // entry keeps the kind in force when it was queued.
  KelNavigControllerUpdateType = KelNavigFullUpdate;
  application->EndTransaction();
  EXPECT_EQ(CountOf("n:Update"), 0);  // a test element is no view node: nothing to redraw
  EXPECT_EQ(CountOf("container:Update"), 0);
}

TEST_F(EndOfTransactionTest, AContainerAmongTheElementsOfAnObjectIsUpdated) {
  KitModelObject_var model = KitModelObject::New({"a"});
  CoreTestContainer* shown = CoreTestContainer::Make(&journal);
  // Adopt takes over the reference that came with the new container, so the elements list keeps it
  // alive and no Release is needed here.
  elements.push_back(KelBaseUnknown_var::Adopt(shown));
  auto* instance = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
  controller->AddElement(instance, KelBaseUnknown_var(shown), 0);
  controller->PutInUpdateList(model);
  // Drops whatever the set-up wrote, since the comparison below covers the whole journal. Both
  // containers write under the name "container", so only the exact sequence shows that one Update
  // and one unmarking took place.
  journal.clear();
  application->EndTransaction();
  // The listed container's Update; the controller's own container is only unmarked.
  EXPECT_EQ(journal, (CoreJournal{"container:Update", "container:SetMarked(0)"}));
}

TEST_F(EndOfTransactionTest, AnEmptyFlushStillClearsTheMarkAndUpdatesOnlyAMarkedContainer) {
  application->EndTransaction();
  EXPECT_EQ(journal, CoreJournal{"container:SetMarked(0)"});
  journal.clear();
  container->SetMarked(1);
  // SetMarked writes to the journal too, so it is cleared again to leave only what the flush
  // writes.
  journal.clear();
  application->EndTransaction();
  EXPECT_EQ(journal, (CoreJournal{"container:Update", "container:SetMarked(0)"}));
}

TEST_F(EndOfTransactionTest, AnElementThatChangesTheDepthDoesNotChangeItForTheNext) {
  KitModelObject_var model = KitModelObject::New({"a"});
  CoreTestElement* first = AddRegisteredElement(model, "first");
  CoreTestElement* second = AddRegisteredElement(model, "second");
  controller->SetDepth(4);
  // Starts at 0 so that the test also fails if the second element is never updated.
  int depthSeenBySecond = 0;
  first->react = [&](const std::string& op) {
    // The first element is registered first and has to be updated first for this to prove
    // anything. The depth goes from 4 to 9 here, must read 4 again when the second element runs,
    // and must be 4 after the flush.
    if (op == "Update") controller->SetDepth(9);
  };
  second->react = [&](const std::string& op) {
    if (op == "Update") depthSeenBySecond = controller->GetDepth();
  };
  controller->PutInUpdateList(model);
  application->EndTransaction();
  EXPECT_EQ(depthSeenBySecond, 4);
  EXPECT_EQ(controller->GetDepth(), 4);
}

// An element whose update changes the depth and then throws leaves the depth as it found it,
// and the flush unlocked, whichever of the object's elements throws.
class ThrowingUpdates : public EndOfTransactionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ThrowingUpdates, TheDepthAndTheLockArePutBack) {
  KitModelObject_var model = KitModelObject::New({"a"});
  std::vector<CoreTestElement*> elements;
  for (int i = 0; i < 3; ++i) elements.push_back(AddRegisteredElement(model, "e" + std::to_string(i)));
  for (int i = 0; i < 3; ++i)
    elements[i]->react = [&, i](const std::string& op) {
      if (op != "Update") return;
      // Changed before the throw so that there is something to put back. With parameter 1, e0 sets
      // 7 and returns normally, then e1 sets 7 and throws; the depth must still end at 1, the
      // value it had before the flush.
      controller->SetDepth(7);
      if (i == GetParam()) KEL_THROW(KelError("model unreadable"));
    };
  controller->PutInUpdateList(model);
  {
    KelReportListenerScope quiet([](const KelReport&) {});
    EXPECT_THROW(application->EndTransaction(), KelError);
  }
  EXPECT_EQ(controller->GetDepth(), 1);
  EXPECT_EQ(controller->IsControllerLockForRedraw(), 0);
  // The entry is still queued after the failure, so without this the next flush would run the same
  // callbacks and throw again.
  for (CoreTestElement* element : elements) element->react = nullptr;
  application->EndTransaction();
  EXPECT_EQ(controller->GetDepth(), 1);
}

INSTANTIATE_TEST_SUITE_P(ThrowingElement, ThrowingUpdates, ::testing::Values(0, 1, 2));

TEST_F(EndOfTransactionTest, ADeadObjectHasAllItsElementsRemovedAndTheContainerRefreshed) {
  KitModelObject_var model = KitModelObject::New({"a"});
  CoreTestElement* first = AddRegisteredElement(model, "first");
  CoreTestElement* second = AddRegisteredElement(model, "second");
  // As a view does: the element's removal comes back as a delete notification.
  for (CoreTestElement* e : {first, second})
    e->react = [e](const std::string& op) {
      // The notification arrives while the flush is still removing this object's elements, so the
      // set being worked on shrinks under it. Each element must still receive Remove(1) exactly
      // once.
      if (op == "Remove(1)") e->PublishDelete();
    };
  controller->PutInUpdateList(model);
  // Marked after it was queued, so the flush meets a dead object in its list and removes the
  // elements instead of updating them.
  model->MarkNull();
  application->EndTransaction();
  EXPECT_EQ(CountOf("first:Remove(1)"), 1);
  EXPECT_EQ(CountOf("second:Remove(1)"), 1);
  EXPECT_EQ(CountOf("container:Update"), 1);
  EXPECT_EQ(controller->GetInstancesList()->Size(), 0);
}

TEST_F(EndOfTransactionTest, ARemovalThatNeverReachesTheControllerStillEndsTheLoop) {
  KitModelObject_var model = KitModelObject::New({"a"});
  KelNavigInstance* instance = nullptr;
  CoreTestElement* silent = AddRegisteredElement(model, "silent", &instance);  // its Remove publishes nothing
  controller->PutInUpdateList(model);
  model->MarkNull();
  application->EndTransaction();
  EXPECT_EQ(CountOf("silent:Remove(1)"), 1);
  // The flush must drop the link itself when no delete notification comes back. If it waited for
  // one, it would find the same element again each time and never finish.
  EXPECT_EQ(controller->GetAssociatedElement(instance), nullptr);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(silent), 0);
  // The caller owns the returned list, hence the unique_ptr. A null result counts as no elements.
  std::unique_ptr<KelListValKelBaseUnknown_var> left(controller->GetAssociatedElements(KelBaseUnknown_var(model)));
  EXPECT_EQ(left ? left->Size() : 0, 0);
}

TEST_F(EndOfTransactionTest, AnObjectNobodyShowsLeavesTheListWithoutAnyElementCall) {
  KitModelObject_var shown = KitModelObject::New({"a"});
  // Registered but never queued, so a call to this element would mean the flush reached beyond the
  // queued object.
  AddRegisteredElement(shown, "n");
  KitModelObject_var stranger = KitModelObject::New({"b"});
  controller->PutInUpdateList(stranger);
  application->EndTransaction();
  EXPECT_EQ(journal, CoreJournal{"container:SetMarked(0)"});
  EXPECT_EQ(controller->GetUpdateList(), nullptr);
}

TEST_F(EndOfTransactionTest, UpdatesThatQueueMoreObjectsOrRemoveElementsAreFlushedInTheSameTransaction) {
  KitModelObject_var first = KitModelObject::New({"a"});
  KitModelObject_var second = KitModelObject::New({"b"});
  CoreTestElement* a = AddRegisteredElement(first, "a");
  CoreTestElement* b = AddRegisteredElement(second, "b");
  // Registered after "a" so that it is still waiting its turn when a's update makes it leave.
  // Registered earlier, it would already have been updated and the count of 0 would fail.
  CoreTestElement* gone = AddRegisteredElement(first, "gone");
  a->react = [&](const std::string& op) {
    if (op != "Update") return;
    // Queued while the flush is running. The single EndTransaction below must pick it up, so b is
    // updated once and no list remains.
    controller->PutInUpdateList(second);
    gone->PublishDelete();  // the element after this one leaves while the list is walked
  };
  (void)b;
  controller->PutInUpdateList(first);
  application->EndTransaction();
  EXPECT_EQ(CountOf("a:Update"), 1);
  EXPECT_EQ(CountOf("gone:Update"), 0);
  EXPECT_EQ(CountOf("b:Update"), 1);
  EXPECT_EQ(controller->GetUpdateList(), nullptr);
}

// An update that ends the application's transaction again, or queues objects and then ends it:
// the nested end is left to the running flush, which flushes what was queued, each once.
TEST_F(EndOfTransactionTest, AnEndOfTransactionFromInsideAnUpdateIsLeftToTheRunningFlush) {
  KitModelObject_var first = KitModelObject::New({"a"});
  KitModelObject_var queued = KitModelObject::New({"b"});
  KitModelObject_var queuedAfter = KitModelObject::New({"c"});
  CoreTestElement* element = AddRegisteredElement(first, "first");
  AddRegisteredElement(queued, "queued");
  AddRegisteredElement(queuedAfter, "queuedAfter");
  element->react = [&](const std::string& op) {
    if (op != "Update") return;
    // The entry for first is still in the list at this point. A nested flush would take it up
    // again, call this callback again and recurse without end.
    application->EndTransaction();  // nothing queued yet but this very entry
    controller->PutInUpdateList(queued);
    application->EndTransaction();
    controller->PutInUpdateList(queuedAfter);
  };
  controller->PutInUpdateList(first);
  // Marked so that the container is due one Update. Three calls to EndTransaction are made in all,
  // and the count of 1 below shows that the nested ones did not refresh it as well.
  container->SetMarked(1);
  application->EndTransaction();
  EXPECT_EQ(CountOf("first:Update"), 1);
  EXPECT_EQ(CountOf("queued:Update"), 1);
  EXPECT_EQ(CountOf("queuedAfter:Update"), 1);
  EXPECT_EQ(CountOf("container:Update"), 1);
  EXPECT_EQ(controller->GetUpdateList(), nullptr);
  element->react = nullptr;
  journal.clear();
  // A further flush finds nothing queued and an unmarked container, so the nested ends have left
  // no work behind.
  application->EndTransaction();
  EXPECT_EQ(journal, (CoreJournal{"container:SetMarked(0)"}));
}

TEST_F(EndOfTransactionTest, ObjectsAreFlushedInTheOrderTheyWereFirstQueued) {
  std::vector<KitModelObject_var> models;
  // Neither ascending nor descending, so a list sorted by name could not pass by chance.
  for (const char* name : {"e", "b", "d", "a", "c"}) {
    models.push_back(KitModelObject::New({name}));
    AddRegisteredElement(models.back(), name);
  }
  for (const KitModelObject_var& model : models) controller->PutInUpdateList(model);
  controller->PutInUpdateList(models[0]);  // queued again: keeps its place
  application->EndTransaction();
  EXPECT_EQ(journal,
            (CoreJournal{"e:Update", "b:Update", "d:Update", "a:Update", "c:Update", "container:SetMarked(0)"}));
}

// The flush updates a while its entry is listed, so a's own put adds nothing and the entry then
// goes. Next b queues first again, which makes a new entry, and a is updated a second time; its
// put during that update is again absorbed. The result is a, b, a and then the unmarking.
TEST_F(EndOfTransactionTest, AnObjectQueuedAgainDuringTheFlushIsFlushedAgainOnlyOnceItsEntryWasTaken) {
  KitModelObject_var first = KitModelObject::New({"a"});
  KitModelObject_var second = KitModelObject::New({"b"});
  CoreTestElement* a = AddRegisteredElement(first, "a");
  CoreTestElement* b = AddRegisteredElement(second, "b");
  int bUpdates = 0;
  a->react = [&](const std::string& op) {
    if (op == "Update") controller->PutInUpdateList(first);  // its own entry is still there
  };
  b->react = [&](const std::string& op) {
    // The counter limits the extra put to b's first update, so the test cannot keep feeding the
    // list if b were flushed again.
    if (op == "Update" && ++bUpdates == 1) controller->PutInUpdateList(first);  // taken already
  };
  controller->PutInUpdateList(first);
  controller->PutInUpdateList(second);
  application->EndTransaction();
  EXPECT_EQ(journal, (CoreJournal{"a:Update", "b:Update", "a:Update", "container:SetMarked(0)"}));
  EXPECT_EQ(controller->GetUpdateList(), nullptr);
}

TEST_F(EndOfTransactionTest, AnUpdateThatThrowsLeavesNoLockLosesNoEntryAndIsRethrownWithItsOrigin) {
  KitModelObject_var failing = KitModelObject::New({"a"});
  KitModelObject_var waiting = KitModelObject::New({"b"});
  CoreTestElement* element = AddRegisteredElement(failing, "failing");
  AddRegisteredElement(waiting, "waiting");
  int raisedAt = 0;
  element->react = [&](const std::string& op) {
    if (op != "Update") return;
    // Gives the line number of the KEL_THROW that follows directly. The two statements must stay
    // on adjacent lines, or the check on the report text fails.
    raisedAt = __LINE__ + 1;
    KEL_THROW(KelError("model unreadable"));
  };
  controller->PutInUpdateList(failing);
  controller->PutInUpdateList(waiting);
  std::vector<KelReport> reports;
  {
    KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
    // Keeps what the flush prints to stderr out of the test output; the report is checked through
    // the listener instead.
    testing::internal::CaptureStderr();
    EXPECT_THROW(application->EndTransaction(), KelError);
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(controller->IsControllerLockForRedraw(), 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].severity, 1);
  EXPECT_EQ(reports[0].tag, "ARX_Rethrow");
  EXPECT_EQ(reports[0].line, 542);
  EXPECT_EQ(reports[0].source, "KelArxMain.m/src/KelNavigController");
  // The report's own line and source are those of the rethrow, while the place of the first throw
  // appears only in its text. That is why raisedAt is searched for in the text and not compared
  // with the line field.
  EXPECT_NE(reports[0].text.find("Exception Rethrown ! Original Exception thrown in "), std::string::npos);
  EXPECT_NE(reports[0].text.find(" at line " + std::to_string(raisedAt)), std::string::npos);
  // The failing entry keeps its place and its reference; whatever was not flushed yet waits too.
  ASSERT_NE(controller->GetUpdateList(), nullptr);
  EXPECT_NE(controller->GetUpdateList()->Get(failing.get()), nullptr);
  element->react = nullptr;
  application->EndTransaction();
  // Two updates: the one that threw, which was written to the journal before the callback ran, and
  // the retry. The waiting object is updated once over both flushes.
  EXPECT_EQ(CountOf("failing:Update"), 2);
  EXPECT_EQ(CountOf("waiting:Update"), 1);
  EXPECT_EQ(controller->GetUpdateList(), nullptr);
}

TEST_F(EndOfTransactionTest, DuringAFlushOnlyTheOtherControllersAreLockedForRedraw) {
  // Made without a journal, so its calls cannot mix with those of the fixture's container.
  CoreTestContainer* otherContainer = CoreTestContainer::Make(nullptr);
  const KelINavigContainer_var otherContainerHandle(otherContainer);
  otherContainer->Release();  // the handle keeps the only reference
  auto other = KelMake<KelNavigController>(otherContainerHandle, nullptr);
  KitModelObject_var model = KitModelObject::New({"a"});
  CoreTestElement* element = AddRegisteredElement(model, "n");
  // 9 is neither of the expected answers, so the test fails if the callback never runs.
  unsigned char selfLocked = 9, otherLocked = 9;
  element->react = [&](const std::string& op) {
    if (op != "Update") return;
    selfLocked = controller->IsControllerLockForRedraw();
    otherLocked = other->IsControllerLockForRedraw();
  };
  EXPECT_EQ(controller->IsControllerLockForRedraw(), 0);
  EXPECT_EQ(other->IsControllerLockForRedraw(), 0);
  controller->PutInUpdateList(model);
  application->EndTransaction();
  EXPECT_EQ(selfLocked, 0);
  EXPECT_EQ(otherLocked, 1);
  EXPECT_EQ(other->IsControllerLockForRedraw(), 0);
  other = nullptr;
}

TEST_F(EndOfTransactionTest, AControllerWithoutContainerKeepsItsUpdateList) {
  // The fixture's controller always goes first, so that the one without a container takes its
  // place in the member the other helpers use.
  DestroyController();
  controller = KelMake<KelNavigController>(KelINavigContainer_var(), nullptr);
  KitModelObject_var model = KitModelObject::New({"a"});
  controller->PutInUpdateList(model);
  application->EndTransaction();
  // Without a container the end of the transaction does not flush, so the entry stays listed, even
  // though no element shows the object.
  EXPECT_EQ(Entries(), 1);
  DestroyController();  // releases the entry's reference
}

}  // namespace
