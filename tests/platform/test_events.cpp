// Callbacks: dispatch by notification class, changes during dispatch, subscriber and publisher death.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "KelDictionary.h"
#include "KelEventSubscriber.h"
#include "KelInterfaceEvents.h"
#include "KelNotification.h"
#include "KelVar.h"

// Base of the pair that tests dispatch by kind: a callback on this name also receives the derived
// TestDoubleSelectNotification.
class TestSelectNotification : public KelNotification {
  KEL_DECLARE_CLASS(TestSelectNotification)
};
class TestDoubleSelectNotification : public TestSelectNotification {
  KEL_DECLARE_CLASS(TestDoubleSelectNotification)
};
// Sibling of TestSelectNotification under KelNotification, for the cases where a callback on the
// other branch must stay silent.
class TestOtherNotification : public KelNotification {
  KEL_DECLARE_CLASS(TestOtherNotification)
};
// The second argument repeats the C++ base class, so the class chain that the tests ask about
// mirrors the inheritance above.
KEL_IMPLEMENT_CLASS(TestSelectNotification, KelNotification, KelTypeOfClass_Implementation, "KelNull", "Tests")
KEL_IMPLEMENT_CLASS(TestDoubleSelectNotification, TestSelectNotification, KelTypeOfClass_Implementation, "KelNull",
                    "Tests")
KEL_IMPLEMENT_CLASS(TestOtherNotification, KelNotification, KelTypeOfClass_Implementation, "KelNull", "Tests")

class EventsTestPublisher : public KelBaseUnknown {};

// Subscriber that writes each event into a journal shared with the other listeners, so one vector
// shows who was called and in which order. Tests create it with new and must end it with Release,
// which also takes away the callbacks it still has.
class EventsTestListener : public KelEventSubscriber {
 public:
  explicit EventsTestListener(std::string name, std::vector<std::string>* journal)
      : _name(std::move(name)), _journal(journal) {}
  // Writes "name:notification class@event name". The event name is the one the callback was
  // registered under, so a double select that reaches a callback on its base reads
  // "L:TestDoubleSelectNotification@TestSelectNotification".
  void OnEvent(const char* eventName, void* publisher, KelNotification* notification, void* data, int number) {
    _journal->push_back(_name + ":" + notification->IsA() + "@" + eventName);
    lastPublisher = publisher;
    lastData = data;
    lastNumber = number;
    // The action runs last because actions read lastNumber, which must already belong to this
    // call.
    if (action) action();
  }
  // Optional hook that runs inside a dispatch. Tests use it to add or remove callbacks, to
  // dispatch again, or to release a listener or the publisher halfway through.
  std::function<void()> action;
  void* lastPublisher = nullptr;
  void* lastData = nullptr;
  int lastNumber = 0;

 private:
  std::string _name;
  // Points at the fixture's vector and is not owned, so the fixture must outlive the listener.
  std::vector<std::string>* _journal;
};

// Gives each test a fresh publisher and an empty journal, then checks at the end that no callback
// and no object is left over. A test must therefore release its listeners itself before it
// returns.
class EventsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The fixture's own reference goes before the two checks, or the publisher would still be held
    // while they look for leftovers.
    publisher = nullptr;
    // Compared with the count taken at the start and not with zero, since the manager is shared
    // and outlives a single test.
    EXPECT_EQ(KelCallbackManager::Get().GetLiveCount(), liveAtStart);
    EXPECT_EQ(KelLiveObjectReport(), "");
  }
  EventsTestListener* NewEventsTestListener(const char* name) { return new EventsTestListener(name, &journal); }
  // Gives the number of callbacks that were called, which the tests check beside the journal.
  int Dispatch(KelNotification& n) { return KelCallbackManager::Get().Dispatch(publisher, &n); }

  // Members are initialised in the order they are declared, so this baseline is read before the
  // publisher exists and before the test registers anything.
  long liveAtStart = KelCallbackManager::Get().GetLiveCount();
  std::vector<std::string> journal;
  KelBaseUnknown_var publisher = KelMake<EventsTestPublisher>();
};

// Matching goes from a class down to its subclasses: the class itself and
// TestDoubleSelectNotification each give 1, while the sibling gives 0 and leaves no trace in the
// journal.
TEST_F(EventsTest, ACallbackOnAClassNameReceivesItsSubclassesOnly) {
  EventsTestListener* listener = NewEventsTestListener("L");
  int data = 0;
  // A successful registration gives a positive number. The same number reaches OnEvent and can be
  // used later to remove the callback.
  const int number =
      listener->AddCallback(publisher, "TestSelectNotification", KelCallback(&EventsTestListener::OnEvent), &data);
  EXPECT_GT(number, 0);
  TestSelectNotification select;
  TestDoubleSelectNotification doubleSelect;
  TestOtherNotification other;
  EXPECT_EQ(Dispatch(select), 1);
  EXPECT_EQ(Dispatch(doubleSelect), 1);
  EXPECT_EQ(Dispatch(other), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"L:TestSelectNotification@TestSelectNotification",
                                               "L:TestDoubleSelectNotification@TestSelectNotification"}));
  EXPECT_EQ(listener->lastPublisher, publisher.get());
  EXPECT_EQ(listener->lastData, &data);
  EXPECT_EQ(listener->lastNumber, number);
  listener->Release();
}

TEST_F(EventsTest, PublisherIdentityIsTheComponent) {
  // Subscribing on one pointer into the component and publishing from another meet.
  EventsTestListener* listener = NewEventsTestListener("L");
  listener->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  KelNotification n;
  // The callback was registered through the publisher itself, while this dispatch starts from a
  // pointer obtained with GetImpl. A result of 1 shows that both lead to the same entry in the
  // manager.
  EXPECT_EQ(KelCallbackManager::Get().Dispatch(publisher->GetImpl(0), &n), 1);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 1);
  listener->Release();
  // The publisher is still alive here, so the count falls to 0 because the subscriber went.
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 0);
}

// The callbacks stand in the order A, B, C, and A's action removes A and B while the dispatch is
// still at A. The dispatch has to get past both gaps to reach C.
TEST_F(EventsTest, CallbacksMayRemoveThemselvesOrOthersWhileDispatchRuns) {
  EventsTestListener* a = NewEventsTestListener("A");
  EventsTestListener* b = NewEventsTestListener("B");
  EventsTestListener* c = NewEventsTestListener("C");
  const int aNumber = a->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  b->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  c->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  a->action = [&] {
    a->RemoveCallback(publisher, aNumber);               // itself
    b->RemoveCallbacksOn(publisher, "KelNotification");  // the next one
  };
  KelNotification n;
  // A counts although it removed itself, B is skipped because it went before its turn, and C still
  // runs, which makes 2.
  EXPECT_EQ(Dispatch(n), 2);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"A:KelNotification@KelNotification", "C:KelNotification@KelNotification"}));
  journal.clear();
  // A is gone, so its action does not run again and C alone answers.
  EXPECT_EQ(Dispatch(n), 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"C:KelNotification@KelNotification"}));
  for (EventsTestListener* l : {a, b, c}) l->Release();
}

// The first dispatch calls A alone, although B is registered by the time A returns. The second
// calls A and B and gives 2.
TEST_F(EventsTest, CallbacksAddedDuringDispatchWaitForTheNextOne) {
  EventsTestListener* a = NewEventsTestListener("A");
  EventsTestListener* b = NewEventsTestListener("B");
  a->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  a->action = [&] {
    b->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
    // This stays the last statement of the lambda: assigning null destroys the function object
    // that is running, together with its captures. It also keeps a second dispatch from adding B
    // again.
    a->action = nullptr;
  };
  KelNotification n;
  EXPECT_EQ(Dispatch(n), 1);
  EXPECT_EQ(Dispatch(n), 2);
  a->Release();
  b->Release();
}

// B is the last callback when the dispatch begins. A puts C behind it and then removes B, so a
// dispatch that stopped only on meeting B would run on into C. The first dispatch must give 1, and
// the second calls A and C and gives 2.
TEST_F(EventsTest, RemovingTheLastCallbackDuringDispatchStillLeavesOnesAddedMeanwhileForTheNextOne) {
  EventsTestListener* a = NewEventsTestListener("A");
  EventsTestListener* b = NewEventsTestListener("B");
  EventsTestListener* c = NewEventsTestListener("C");
  a->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  const int bNumber = b->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  a->action = [&] {
    c->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));  // after the bound
    b->RemoveCallback(publisher, bNumber);                                                    // the bound itself
    // Cleared last, because this destroys the running lambda. Without it the second dispatch would
    // add C once more.
    a->action = nullptr;
  };
  KelNotification n;
  EXPECT_EQ(Dispatch(n), 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:KelNotification@KelNotification"}));
  journal.clear();
  EXPECT_EQ(Dispatch(n), 2);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"A:KelNotification@KelNotification", "C:KelNotification@KelNotification"}));
  for (EventsTestListener* l : {a, b, c}) l->Release();
}

// The outer dispatch calls A, whose action starts an inner one. The inner one calls A again, then
// B, which removes C and itself, then D. Back in the outer dispatch the callbacks due after A are
// gone, so it goes on at D. The journal reads A, A, B, D, D.
TEST_F(EventsTest, ANestedDispatchThatRemovesCallbacksLeavesTheOuterOneTheRest) {
  EventsTestListener* a = NewEventsTestListener("A");
  EventsTestListener* b = NewEventsTestListener("B");
  EventsTestListener* c = NewEventsTestListener("C");
  EventsTestListener* d = NewEventsTestListener("D");
  for (EventsTestListener* l : {a, b, c, d})
    l->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  KelNotification n;
  // A dispatches again; inside it B takes C's callback and its own: the outer dispatch goes on at D.
  bool nested = false;
  // The flag is set before the inner dispatch, since A is called there too and would otherwise
  // dispatch again without end.
  a->action = [&] {
    if (nested) return;
    nested = true;
    Dispatch(n);
  };
  b->action = [&] {
    c->RemoveCallbacksOn(publisher, "KelNotification");
    b->RemoveCallbacksOn(publisher, "KelNotification");
  };
  // This is the outer count, A and D. The inner dispatch's own result is dropped inside the
  // action.
  EXPECT_EQ(Dispatch(n), 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:KelNotification@KelNotification", "A:KelNotification@KelNotification",
                                               "B:KelNotification@KelNotification", "D:KelNotification@KelNotification",
                                               "D:KelNotification@KelNotification"}));
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 2);
  for (EventsTestListener* l : {a, b, c, d}) l->Release();
}

// The first half releases a subscriber whose turn has not come yet. The second half lets the
// publisher itself go from within a callback while another callback still waits.
TEST_F(EventsTest, SubscriberDeathDuringDispatchAndPublisherDeathDuringDispatch) {
  EventsTestListener* a = NewEventsTestListener("A");
  EventsTestListener* b = NewEventsTestListener("B");
  a->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  b->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  // B dies after the dispatch has begun and before its turn, so it must not be called: the
  // dispatch gives 1 and one callback stays registered.
  a->action = [&] { b->Release(); };
  KelNotification n;
  EXPECT_EQ(Dispatch(n), 1);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 1);

  EventsTestListener* c = NewEventsTestListener("C");
  c->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  // Taken now because the action sets the fixture's variable to null during the dispatch.
  KelBaseUnknown* raw = publisher.get();
  // This also replaces the earlier action, which would release B a second time.
  a->action = [&] { publisher = nullptr; };  // the last reference on the publisher goes
  // The publisher goes while A's callback is running, so C is not called and the count stays at 1.
  EXPECT_EQ(KelCallbackManager::Get().Dispatch(raw, &n), 1);
  EXPECT_EQ(journal.back(), "A:KelNotification@KelNotification");
  // Both subscribers outlive the publisher, so their release has to cope with a publisher that is
  // already gone.
  a->Release();
  c->Release();
}

// The three callbacks differ in name or in client data. Removing by "KelNotification" and &one
// takes the first only: the second has other data and the third has another name.
TEST_F(EventsTest, RemoveCallbacksOnMatchesNameAndClientData) {
  EventsTestListener* l = NewEventsTestListener("L");
  int one = 1, two = 2;
  l->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent), &one);
  l->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent), &two);
  l->AddCallback(publisher, "TestOtherNotification", KelCallback(&EventsTestListener::OnEvent), &one);
  EXPECT_EQ(l->RemoveCallbacksOn(publisher, "KelNotification", &one), 1);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 2);
  // Without a name or client data, the call takes what this subscriber still has on the publisher,
  // here the remaining two.
  EXPECT_EQ(l->RemoveSubscriberCallbacks(publisher), 2);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 0);
  l->Release();
}

// Entry data belongs to a single registration and is looked up by its number, unlike client data,
// which is handed to OnEvent and can be used to choose what to remove.
TEST_F(EventsTest, EachRegistrationKeepsItsOwnEntryDataFoundFromItsNumber) {
  EventsTestListener* first = NewEventsTestListener("F");
  EventsTestListener* second = NewEventsTestListener("S");
  KelBaseUnknown_var otherPublisher = KelMake<EventsTestPublisher>();
  int a = 1, b = 2;
  // Made on the manager directly because its Add takes client data, here null, followed by entry
  // data. The listener's AddCallback, used for plain below, registers without entry data and so
  // finds null.
  const int numberA = first->GetCallbackManager()->Add(first, publisher, "KelNotification",
                                                       KelCallback(&EventsTestListener::OnEvent), nullptr, &a);
  const int numberB = first->GetCallbackManager()->Add(first, publisher, "KelNotification",
                                                       KelCallback(&EventsTestListener::OnEvent), nullptr, &b);
  const int plain = first->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  KelCallbackManager& callbacks = KelCallbackManager::Get();
  // The two share one subscription, yet each number leads to its own data.
  EXPECT_EQ(callbacks.EntryData(first, publisher, numberA), &a);
  EXPECT_EQ(callbacks.EntryData(first, publisher, numberB), &b);
  EXPECT_EQ(callbacks.EntryData(first, publisher, plain), nullptr);
  // Only the subscriber's own callback on that publisher answers.
  EXPECT_EQ(callbacks.EntryData(second, publisher, numberA), nullptr);
  EXPECT_EQ(callbacks.EntryData(first, otherPublisher, numberA), nullptr);
  EXPECT_EQ(callbacks.EntryData(first, nullptr, numberA), nullptr);
  // Numbers given out start at 1, so 0 and negative values belong to no callback.
  EXPECT_EQ(callbacks.EntryData(first, publisher, 0), nullptr);
  EXPECT_EQ(callbacks.EntryData(first, publisher, -numberA), nullptr);
  // A dispatch gives the callback the number that finds its data.
  std::vector<void*> seen;
  // Relies on OnEvent storing lastNumber before it runs the action.
  first->action = [&] { seen.push_back(callbacks.EntryData(first, publisher, first->lastNumber)); };
  TestSelectNotification select;
  // The callbacks are registered on KelNotification, the base of the notification sent, so the
  // three of them run in the order they were added.
  EXPECT_EQ(Dispatch(select), 3);
  EXPECT_EQ(seen, (std::vector<void*>{&a, &b, nullptr}));
  // A removed number answers nothing.
  EXPECT_EQ(first->RemoveCallback(publisher, numberA), 1);
  EXPECT_EQ(callbacks.EntryData(first, publisher, numberA), nullptr);
  first->Release();
  second->Release();
}

// A const at namespace scope has internal linkage by default. This earlier extern declaration
// gives the definition below external linkage.
extern const IID IID_KelITestEvents;
class KelITestEvents : public KelInterfaceEvents {
  KEL_DECLARE_INTERFACE(KelITestEvents)
 public:
  // Gives a notification class by its name; TestEventsSource answers with
  // "TestSelectNotification".
  virtual const char* GetPingNotification() = 0;
};
const IID IID_KelITestEvents = {0x7e570010, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
KEL_IMPLEMENT_INTERFACE(KelITestEvents, KelInterfaceEvents, IID_KelITestEvents, "Tests")

class TestEventsSource : public KelPublisherOf<KelITestEvents> {
  KEL_DECLARE_CLASS(TestEventsSource)
 public:
  const char* GetPingNotification() override { return "TestSelectNotification"; }
};
KEL_IMPLEMENT_CLASS(TestEventsSource, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "Tests")

TEST_F(EventsTest, SubscriptionsThroughAnEventsInterface) {
  // Ties the class to the interface before a subscription asks for it. The tests that need the
  // binding make it themselves, so each can run alone and in either order.
  KelBindSelf<TestEventsSource, KelITestEvents>();
  auto* source = new TestEventsSource;
  EventsTestListener* l = NewEventsTestListener("L");
  // An events interface can be given by its IID, as here, or by its name, as in the next call. An
  // unknown name gives 0 and registers nothing.
  EXPECT_GT(l->AddSubscription(source, IID_KelITestEvents, "TestSelectNotification",
                               KelCallback(&EventsTestListener::OnEvent)),
            0);
  // This succeeds although GetPingNotification names another notification.
  EXPECT_GT(
      l->AddSubscription(source, "KelITestEvents", "TestOtherNotification", KelCallback(&EventsTestListener::OnEvent)),
      0);
  EXPECT_EQ(
      l->AddSubscription(source, "NoSuchInterface", "TestOtherNotification", KelCallback(&EventsTestListener::OnEvent)),
      0);
  TestDoubleSelectNotification n;
  // A double select is a kind of TestSelectNotification, so of the two subscriptions only the
  // first is called.
  EXPECT_EQ(source->Publish(&n), 1);
  EXPECT_EQ(l->RemoveSubscriptionsOn(source, IID_KelITestEvents, "TestSelectNotification"), 1);
  // The subscription on TestOtherNotification is still there, but it does not match this
  // notification.
  EXPECT_EQ(source->Publish(&n), 0);
  // Names that are no interface remove nothing: a class's name, an unknown name.
  for (const char* notAnInterface : {"TestEventsSource", "NoSuchInterface"}) {
    EXPECT_EQ(l->RemoveSubscriptionsOn(source, notAnInterface, "TestOtherNotification"), 0) << notAnInterface;
    EXPECT_EQ(l->RemoveInterfaceSubscriptions(source, notAnInterface), 0) << notAnInterface;
  }
  // The remaining subscription has outlived the removals that named no interface, which shows that
  // their 0 was true.
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(source), 1);
  // Takes what is left of the interface's subscriptions without asking for a notification name.
  EXPECT_EQ(l->RemoveInterfaceSubscriptions(source, "KelITestEvents"), 1);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(source), 0);
  source->Release();
  l->Release();
}

TEST_F(EventsTest, SubscriptionsOnAPublisherWithoutTheEventsInterfaceFail) {
  // With the interface bound to another class, the failures below come from this publisher not
  // offering it, and not from an interface that nobody knows.
  KelBindSelf<TestEventsSource, KelITestEvents>();
  EventsTestListener* l = NewEventsTestListener("L");
  const KelCallbackMethod method = KelCallback(&EventsTestListener::OnEvent);
  EXPECT_EQ(l->AddSubscription(publisher, IID_KelITestEvents, "TestSelectNotification", method), 0);
  EXPECT_EQ(l->AddSubscription(publisher, "KelITestEvents", "TestSelectNotification", method), 0);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 0);
  // Callbacks made directly on it are not the subscriptions' to remove.
  l->AddCallback(publisher, "TestSelectNotification", method);
  // The direct callback has the very name asked for, so name and publisher match. The four
  // removals still give 0, and the count below stays at 1.
  EXPECT_EQ(l->RemoveSubscriptionsOn(publisher, IID_KelITestEvents, "TestSelectNotification"), 0);
  EXPECT_EQ(l->RemoveSubscriptionsOn(publisher, "KelITestEvents", "TestSelectNotification"), 0);
  EXPECT_EQ(l->RemoveInterfaceSubscriptions(publisher, IID_KelITestEvents), 0);
  EXPECT_EQ(l->RemoveInterfaceSubscriptions(publisher, "KelITestEvents"), 0);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 1);
  l->Release();
}

// Numbers are given out upwards and start again at 1 after INT_MAX, passing over those still in
// use. Order and dispatch limits must therefore not rest on comparing numbers.
TEST_F(EventsTest, NumbersWrapToOnePassingOverLiveOnesAndDispatchStillCallsEveryCallback) {
  KelCallbackManager& manager = KelCallbackManager::Get();
  EventsTestListener* l = NewEventsTestListener("L");
  // Sets the number given last, so the next registration gets 1 whatever earlier tests have used
  // up.
  manager.SetLastNumberForTest(0);
  const int first = l->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  // The next number is INT_MAX. The one after it wraps to 1, which the first callback still holds,
  // and so becomes 2.
  manager.SetLastNumberForTest(INT_MAX - 1);
  const int largest = l->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  const int wrapped = l->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(largest, INT_MAX);
  EXPECT_EQ(wrapped, 2) << "1 is still in use";

  // Registered before and after the wrap, all three are called, in registration order; one
  // added during the dispatch waits for the next.
  std::vector<int> numbers;
  l->action = [&] {
    numbers.push_back(l->lastNumber);
    // The size is 1 only during the first call, so one callback is added. Its number is smaller
    // than INT_MAX, so a dispatch that told newcomers by larger numbers would call it too early.
    if (numbers.size() == 1) l->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  };
  KelNotification n;
  EXPECT_EQ(Dispatch(n), 3);
  // Ordered by number, the wrapped 2 would come before INT_MAX; registration order puts it last.
  EXPECT_EQ(numbers, (std::vector<int>{first, largest, wrapped}));

  EXPECT_EQ(l->RemoveCallback(publisher, largest), 1);
  // The same number a second time finds nothing and gives 0.
  EXPECT_EQ(l->RemoveCallback(publisher, largest), 0);
  // Four were registered, the fourth by the action, and one was removed, which leaves 3.
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 3);
  l->Release();
}

// Calls that find nothing to remove give 0 and leave every callback in place.
struct NoRemovalCase {
  // Also becomes part of the test's name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  // The owner has one callback on publisher, known by number, and the stranger has one on
  // elsewhere. The result is what the removal calls returned, added up where a case makes several.
  std::function<int(EventsTestListener* owner, EventsTestListener* stranger, KelBaseUnknown* publisher,
                    KelBaseUnknown* elsewhere, int number)>
      call;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const NoRemovalCase& c, std::ostream* out) { *out << c.name; }

// EventsTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class EventsNoRemoval : public EventsTest, public ::testing::WithParamInterface<NoRemovalCase> {};

TEST_P(EventsNoRemoval, GivesZeroAndKeepsTheCallbacks) {
  EventsTestListener* owner = NewEventsTestListener("O");
  EventsTestListener* stranger = NewEventsTestListener("S");
  KelBaseUnknown_var elsewhere = KelMake<EventsTestPublisher>();
  const int number = owner->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  // Gives the stranger and the second publisher a live callback of their own, so a removal that
  // ignored either the subscriber or the publisher would show in the counts.
  stranger->AddCallback(elsewhere, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  EXPECT_EQ(GetParam().call(owner, stranger, publisher, elsewhere, number), 0);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher), 1);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(elsewhere), 1);
  owner->Release();
  stranger->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventsNoRemoval,
    ::testing::Values(
        NoRemovalCase{"NumberNeverGiven", [](EventsTestListener* o, EventsTestListener*, KelBaseUnknown* p,
                                             KelBaseUnknown*, int n) { return o->RemoveCallback(p, n + 1000); }},
        NoRemovalCase{"NumberOfAnotherSubscriber", [](EventsTestListener*, EventsTestListener* s, KelBaseUnknown* p,
                                                      KelBaseUnknown*, int n) { return s->RemoveCallback(p, n); }},
        NoRemovalCase{"NumberOnAnotherPublisher", [](EventsTestListener* o, EventsTestListener*, KelBaseUnknown*,
                                                     KelBaseUnknown* e, int n) { return o->RemoveCallback(e, n); }},
        NoRemovalCase{"NumberOnNullPublisher", [](EventsTestListener* o, EventsTestListener*, KelBaseUnknown*,
                                                  KelBaseUnknown*, int n) { return o->RemoveCallback(nullptr, n); }},
        NoRemovalCase{"ZeroAndNegativeNumbers",
                      [](EventsTestListener* o, EventsTestListener*, KelBaseUnknown* p, KelBaseUnknown*, int) {
                        return o->RemoveCallback(p, 0) + o->RemoveCallback(p, -1);
                      }},
        NoRemovalCase{"CallbacksOnNullPublisher",
                      [](EventsTestListener* o, EventsTestListener*, KelBaseUnknown*, KelBaseUnknown*, int) {
                        // A null publisher matches nothing here, with or without a name. In
                        // RemoveSubscriberCallbacks it means every publisher instead.
                        return o->RemoveCallbacksOn(nullptr, "KelNotification") +
                               o->RemoveCallbacksOn(nullptr, nullptr);
                      }},
        NoRemovalCase{"CallbacksOnOtherName",
                      [](EventsTestListener* o, EventsTestListener*, KelBaseUnknown* p, KelBaseUnknown*, int) {
                        return o->RemoveCallbacksOn(p, "TestOtherNotification");
                      }},
        NoRemovalCase{"NullSubscriber",
                      [](EventsTestListener*, EventsTestListener*, KelBaseUnknown* p, KelBaseUnknown*, int n) {
                        // The manager is called directly because a method called on a listener
                        // cannot stand for a null subscriber.
                        KelCallbackManager& m = KelCallbackManager::Get();
                        // Two nulls must not be read as every subscriber on every publisher.
                        return m.RemoveSubscriber(nullptr, p) + m.RemoveSubscriber(nullptr, nullptr) +
                               m.Remove(nullptr, p, n) + m.RemoveOn(nullptr, p, nullptr, nullptr);
                      }},
        NoRemovalCase{"SubscriberOnAPublisherItNeverUsed",
                      [](EventsTestListener*, EventsTestListener* s, KelBaseUnknown* p, KelBaseUnknown*, int) {
                        // The stranger does have a callback, but on the other publisher, and that
                        // one has to stay.
                        return s->RemoveSubscriberCallbacks(p);
                      }}),
    [](const ::testing::TestParamInfo<NoRemovalCase>& info) { return std::string(info.param.name); });

TEST_F(EventsTest, RemovingASubscriberEverywhereTakesItsCallbacksOnEveryPublisher) {
  EventsTestListener* l = NewEventsTestListener("L");
  KelBaseUnknown_var elsewhere = KelMake<EventsTestPublisher>();
  l->AddCallback(publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent));
  l->AddCallback(elsewhere, "TestOtherNotification", KelCallback(&EventsTestListener::OnEvent));
  // A null publisher means wherever the subscriber is registered, so both callbacks go although
  // their publishers and names differ.
  EXPECT_EQ(l->RemoveSubscriberCallbacks(nullptr), 2);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(publisher) + KelCallbackManager::Get().CountCallbacks(elsewhere),
            0);
  l->Release();
}

// A subscriber's registrations sit in blocks that grow with it and are given back as they empty:
// hundreds of them, taken back here and there and made again, keep every number, its data and
// the dispatch order right, and the subscriber's death takes whatever is left everywhere.
TEST_F(EventsTest, ManyRegistrationsOfOneSubscriberStayRightAsTheyComeAndGo) {
  EventsTestListener* l = NewEventsTestListener("L");
  KelBaseUnknown_var elsewhere = KelMake<EventsTestPublisher>();
  KelCallbackManager& callbacks = KelCallbackManager::Get();
  constexpr int kMany = 700;
  // Sized once for all 1000 registrations, because the addresses of its elements serve as entry
  // data and would change if the vector grew.
  std::vector<int> data(kMany + 300);
  std::vector<int> numbers;
  // Even indexes go to publisher and odd ones to elsewhere. The index leads into numbers as well
  // as data, so registrations must be made in rising order without a gap.
  const auto add = [&](int i) {
    KelBaseUnknown* on = i % 2 ? elsewhere.get() : publisher.get();
    numbers.push_back(callbacks.Add(l, on, "KelNotification", KelCallback(&EventsTestListener::OnEvent), nullptr,
                                    &data[static_cast<std::size_t>(i)]));
    // A failing ASSERT returns from the lambda only, and the test itself goes on.
    ASSERT_GT(numbers.back(), 0);
  };
  for (int i = 0; i < kMany; ++i) add(i);
  // Every third goes, from the middle of blocks and whole runs of them.
  int removed = 0;
  // Removes 0, 3, 6 and so on up to 699, on both publishers in turn.
  for (int i = 0; i < kMany; i += 3) {
    KelBaseUnknown* on = i % 2 ? elsewhere.get() : publisher.get();
    removed += l->RemoveCallback(on, numbers[static_cast<std::size_t>(i)]);
  }
  // The division rounds up because index 0 goes too: 702 / 3 is 234.
  EXPECT_EQ(removed, (kMany + 2) / 3);
  for (int i = kMany; i < kMany + 300; ++i) add(i);  // into the room left, then new blocks
  std::vector<int> expected;
  for (int i = 0; i < kMany + 300; ++i) {
    KelBaseUnknown* on = i % 2 ? elsewhere.get() : publisher.get();
    // The second batch was added after the removals, so 702 is live although it is a multiple of
    // 3, while 6 must find null.
    const bool live = i >= kMany || i % 3 != 0;
    ASSERT_EQ(callbacks.EntryData(l, on, numbers[static_cast<std::size_t>(i)]),
              live ? &data[static_cast<std::size_t>(i)] : nullptr)
        << i;
    // Odd indexes belong to the other publisher. Of the 350 even ones in the first batch 117 were
    // removed, which leaves 233, and the second batch adds 150: 383 calls are expected.
    if (live && i % 2 == 0) expected.push_back(numbers[static_cast<std::size_t>(i)]);
  }
  // The publisher calls its live ones in the order they were registered.
  std::vector<int> called;
  l->action = [&] { called.push_back(l->lastNumber); };
  KelNotification n;
  EXPECT_EQ(Dispatch(n), static_cast<int>(expected.size()));
  EXPECT_EQ(called, expected);
  EXPECT_EQ(l->RemoveSubscriberCallbacks(publisher), static_cast<int>(expected.size()));
  EXPECT_EQ(callbacks.CountCallbacks(publisher), 0);
  // What remains on the other publisher is kept as a number, to show that clearing the first one
  // did not touch it and that the manager's total agrees.
  const int left = callbacks.CountCallbacks(elsewhere);
  EXPECT_GT(left, 0);
  EXPECT_EQ(callbacks.GetLiveCount(), liveAtStart + left);
  // The listener is released with callbacks still registered, so its death has to remove them.
  l->Release();
  EXPECT_EQ(callbacks.CountCallbacks(elsewhere), 0);
}

// Records of several subscriptions sit side by side in their chunks and are given out again
// after removals: each must still lead to its own subscription (subscriber, client data), its
// own number and its own entry data, and the publisher must call them in registration order.
TEST_F(EventsTest, InterleavedSubscriptionsKeepTheirRecordsApartThroughReuse) {
  // The test's own record of what was registered. Its position in the vector is also the index of
  // its entry data.
  struct Registration {
    int who;  // listener
    int clientData;
    int number;
    bool live;
  };
  EventsTestListener* listeners[3] = {NewEventsTestListener("A"), NewEventsTestListener("B"),
                                      NewEventsTestListener("C")};
  int clientData[2] = {10, 20};
  // Sized for all 900 registrations from the start, since the addresses of the elements are handed
  // out as entry data.
  std::vector<int> entryData(900);
  std::vector<Registration> registrations;
  KelCallbackManager& callbacks = KelCallbackManager::Get();
  std::vector<std::pair<int, int>> called;  // (listener, number)
  const auto add = [&](std::size_t i) {
    // The listener changes at each step and the client data after every three, so six
    // subscriptions take turns: index 4 is listener 1 with data 1, and index 10 is the same
    // subscription again.
    const int who = static_cast<int>(i % 3);
    const int data = static_cast<int>(i / 3 % 2);
    EventsTestListener* l = listeners[who];
    // l and who are copied because they end with this call, while the action runs later. Setting
    // the same action again on later registrations changes nothing.
    l->action = [&called, l, who] { called.emplace_back(who, l->lastNumber); };
    const int number = callbacks.Add(l, publisher, "KelNotification", KelCallback(&EventsTestListener::OnEvent),
                                     &clientData[data], &entryData[i]);
    ASSERT_GT(number, 0);
    registrations.push_back(Registration{who, data, number, true});
  };
  for (std::size_t i = 0; i < 600; ++i) add(i);
  // Steps of 4 through a cycle of 6 meet indexes 0, 4 and 2 of the cycle. Three subscriptions thus
  // lose 50 records each and the other three lose none.
  for (std::size_t i = 0; i < 600; i += 4) {
    Registration& r = registrations[i];
    ASSERT_EQ(listeners[r.who]->RemoveCallback(publisher, r.number), 1) << i;
    r.live = false;
  }
  for (std::size_t i = 600; i < 900; ++i) add(i);  // the freed records first, then new chunks
  std::vector<std::pair<int, int>> expected;
  for (std::size_t i = 0; i < registrations.size(); ++i) {
    const Registration& r = registrations[i];
    // Asking the other listeners too would reveal a record that leads to the wrong subscription:
    // they must get null for a number that is live but not theirs.
    for (int other = 0; other < 3; ++other) {
      void* const found = callbacks.EntryData(listeners[other], publisher, r.number);
      ASSERT_EQ(found, r.live && other == r.who ? &entryData[i] : nullptr) << i << " asked by " << other;
    }
    if (r.live) expected.emplace_back(r.who, r.number);
  }
  KelNotification n;
  // 900 registrations less the 150 removed leave 750 calls.
  EXPECT_EQ(Dispatch(n), static_cast<int>(expected.size()));
  EXPECT_EQ(called, expected);
  // Removing by client data takes exactly that subscription's records.
  const int taken = listeners[1]->RemoveCallbacksOn(publisher, "KelNotification", &clientData[1]);
  int expectedTaken = 0;
  for (const Registration& r : registrations) expectedTaken += r.live && r.who == 1 && r.clientData == 1;
  EXPECT_EQ(taken, expectedTaken);
  EXPECT_EQ(callbacks.CountCallbacks(publisher), static_cast<int>(expected.size()) - expectedTaken);
  for (EventsTestListener* l : listeners) l->Release();
  EXPECT_EQ(callbacks.CountCallbacks(publisher), 0);
}

// A dispatch remembers that a notification class derives from the event's class; a class given
// another base afterwards is asked again.
class EventsTestRebasedNotification : public TestSelectNotification {
  KEL_DECLARE_CLASS(EventsTestRebasedNotification)
};
KEL_IMPLEMENT_CLASS(EventsTestRebasedNotification, TestSelectNotification, KelTypeOfClass_Implementation, "KelNull",
                    "Tests")

TEST_F(EventsTest, ANotificationClassGivenAnotherBaseIsAskedAgain) {
  EventsTestListener* listener = NewEventsTestListener("L");
  listener->AddCallback(publisher, "TestSelectNotification", KelCallback(&EventsTestListener::OnEvent));
  EventsTestRebasedNotification rebased;
  EXPECT_EQ(Dispatch(rebased), 1);
  // The repeat asks after the first dispatch has already had its answer, so a remembered answer is
  // tested as well.
  EXPECT_EQ(Dispatch(rebased), 1);
  // Retrieving a name that is already registered with another base changes the registered chain.
  // The C++ inheritance stays as it is, so dispatch has to follow the metaobjects.
  const auto rebase = [](KelMetaClass* base) {
    RetrieveMetaObject("EventsTestRebasedNotification", KelTypeOfClass_Implementation, base, "KelNull", "Tests",
                       sizeof(EventsTestRebasedNotification));
  };
  rebase(TestOtherNotification::MetaObject());
  EXPECT_EQ(Dispatch(rebased), 0) << "no longer a kind of the event's class";
  // Puts the registered base back, and checks that the refusal just given is not kept either.
  rebase(TestSelectNotification::MetaObject());
  EXPECT_EQ(Dispatch(rebased), 1);
  listener->Release();
}

// Notifications are sorted by kind over and over with the same names: the answers must not
// depend on whether the name is a class's own text or a copy, nor on what was asked before.
struct KindCase {
  const char* name;
  // The class that is asked. These are functions and not metaobjects, so the classes are fetched
  // when the test runs and not while the table is built.
  KelMetaClass* (*notification)();
  // The class whose name is asked for.
  KelMetaClass* (*kind)();
  int expected;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class NotificationKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(NotificationKinds, OwnNamesAndCopiesGiveTheSameAnswerEveryTime) {
  const KindCase& c = GetParam();
  const KelMetaClass* meta = c.notification();
  const KelMetaClass* named = c.kind();
  // Same text at another address, so a comparison of pointers alone would give the wrong answer
  // for it.
  const std::string copy = named->GetName();
  // The first round may have to work the answers out; the later rounds ask again when both forms
  // of the name have been seen.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(meta->IsAKindOf(named->GetName()), c.expected) << "own name, round " << round;
    EXPECT_EQ(meta->IsAKindOf(copy.c_str()), c.expected) << "copy, round " << round;
  }
}

// The answer is 1 for the class itself and upwards along its bases, and 0 for a subclass or a
// sibling.
INSTANTIATE_TEST_SUITE_P(
    Events, NotificationKinds,
    ::testing::Values(
        KindCase{"ItsOwnClass", &TestSelectNotification::MetaObject, &TestSelectNotification::MetaObject, 1},
        KindCase{"ItsBase", &TestDoubleSelectNotification::MetaObject, &TestSelectNotification::MetaObject, 1},
        KindCase{"TheRootOfItsChain", &TestDoubleSelectNotification::MetaObject, &KelBaseUnknown::MetaObject, 1},
        KindCase{"ASubclass", &TestSelectNotification::MetaObject, &TestDoubleSelectNotification::MetaObject, 0},
        KindCase{"ASibling", &TestOtherNotification::MetaObject, &TestSelectNotification::MetaObject, 0}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(NotificationKindsOverTime, ABufferThatNamedNoKindMayNameOneLater) {
  // The buffer keeps its address while its text changes, so a refusal remembered by address alone
  // would be wrong after the rewrite.
  char buffer[64] = "TestOtherNotification";
  const KelMetaClass* select = TestSelectNotification::MetaObject();
  EXPECT_EQ(select->IsAKindOf(buffer), 0);
  // Asked twice so that a remembered refusal, if there is one, is in use before the text changes.
  EXPECT_EQ(select->IsAKindOf(buffer), 0);
  std::snprintf(buffer, sizeof buffer, "%s", "KelNotification");
  EXPECT_EQ(select->IsAKindOf(buffer), 1);
}

TEST(NotificationKindsOverTime, ABaseGivenAfterAnAnswerChangesTheAnswer) {
  // Registered without a base, so the chain from the grandchild ends here until a base is given
  // below. No C++ class stands behind either name.
  KelMetaClass* late =
      RetrieveMetaObject("EventsTestLateNotification", KelTypeOfClass_Implementation, nullptr, "KelNull", "Tests", 0);
  KelMetaClass* grandChild =
      RetrieveMetaObject("EventsTestLateGrandChild", KelTypeOfClass_Implementation, late, "KelNull", "Tests", 0);
  const char* select = TestSelectNotification::ClassName();
  EXPECT_EQ(grandChild->IsAKindOf(select), 0);
  EXPECT_EQ(grandChild->IsAKindOf(select), 0);
  // The class in the middle of the chain learns its base.
  RetrieveMetaObject("EventsTestLateNotification", KelTypeOfClass_Implementation, TestSelectNotification::MetaObject(),
                     "KelNull", "Tests", 0);
  // The grandchild was not registered again; only its base was. An answer kept for it must still
  // give way when the chain changes above it.
  EXPECT_EQ(grandChild->IsAKindOf(select), 1);
}

TEST(NotificationKindsOverTime, AClassSortedAgainstManyNamesStillAnswersEachRight) {
  const KelMetaClass* select = TestSelectNotification::MetaObject();
  std::vector<const char*> others;
  // The list keeps the text from GetName, because the string built for the call is a temporary
  // that ends with the statement.
  for (int i = 0; i < 20; ++i)
    others.push_back(RetrieveMetaObject(("EventsTestUnrelated" + std::to_string(i)).c_str(),
                                        KelTypeOfClass_Implementation, KelNotification::MetaObject(), "KelNull",
                                        "Tests", 0)
                         ->GetName());
  // The twenty refusals come before the two matching names in each round, so many unrelated names
  // must not push out or spoil the right answers.
  for (int round = 0; round < 3; ++round) {
    for (const char* other : others) EXPECT_EQ(select->IsAKindOf(other), 0) << other;
    EXPECT_EQ(select->IsAKindOf(KelNotification::ClassName()), 1);
    EXPECT_EQ(select->IsAKindOf(select->GetName()), 1);
  }
}

TEST_F(EventsTest, ACallbackOnACopyOfAClassNameAndOneOnTheClassesOwnNameBothRun) {
  EventsTestListener* listener = NewEventsTestListener("L");
  const std::string copy = TestSelectNotification::ClassName();
  listener->AddCallback(publisher, copy.c_str(), KelCallback(&EventsTestListener::OnEvent));
  listener->AddCallback(publisher, TestSelectNotification::ClassName(), KelCallback(&EventsTestListener::OnEvent));
  TestDoubleSelectNotification doubleSelect;
  TestOtherNotification other;
  // Both callbacks match by the text of the name, though one was registered from a copy. The
  // sibling notification then reaches neither.
  EXPECT_EQ(Dispatch(doubleSelect), 2);
  EXPECT_EQ(Dispatch(other), 0);
  // Removing by the copy also takes the callback that was registered with the class's own name,
  // since they are the same name.
  EXPECT_EQ(listener->RemoveCallbacksOn(publisher, copy.c_str()), 2);
  listener->Release();
}
