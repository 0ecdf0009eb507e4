// Components: identity, extensions, TIEs, handles and leak accounting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KelDictionary.h"
#include "KelEventSubscriber.h"
#include "KelTie.h"
#include "KelVar.h"

extern const IID IID_KelITestGreeter;
extern const IID IID_KelITestLoudGreeter;
extern const IID IID_KelITestCounter;

class KelITestGreeter : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestGreeter)
 public:
  virtual std::string Greet() = 0;
};
class KelITestLoudGreeter : public KelITestGreeter {
  KEL_DECLARE_INTERFACE(KelITestLoudGreeter)
 public:
  virtual std::string Shout() = 0;
};
class KelITestCounter : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestCounter)
 public:
  virtual int Count() = 0;
};
using KelITestGreeter_var = KelVar<KelITestGreeter>;
using KelITestLoudGreeter_var = KelVar<KelITestLoudGreeter>;
using KelITestCounter_var = KelVar<KelITestCounter>;

const IID IID_KelITestGreeter = {0x7e570001, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_KelITestLoudGreeter = {0x7e570002, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_KelITestCounter = {0x7e570003, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
KEL_IMPLEMENT_INTERFACE(KelITestGreeter, KelBaseUnknown, IID_KelITestGreeter, "Tests")
KEL_IMPLEMENT_INTERFACE(KelITestLoudGreeter, KelITestGreeter, IID_KelITestLoudGreeter, "Tests")
KEL_IMPLEMENT_INTERFACE(KelITestCounter, KelBaseUnknown, IID_KelITestCounter, "Tests")

// Main classes: TestAnimal <- TestDog. The greeter extension is bound to the base class.
class TestAnimal : public KelBaseUnknown {
  KEL_DECLARE_CLASS(TestAnimal)
};
class TestDog : public TestAnimal {
  KEL_DECLARE_CLASS(TestDog)
};
KEL_IMPLEMENT_CLASS(TestAnimal, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "Tests")
KEL_IMPLEMENT_CLASS(TestDog, TestAnimal, KelTypeOfClass_Implementation, "KelNull", "Tests")

// An object answering as the class it stands for, like the view's adaptors.
class TestStandIn : public KelBaseUnknown {
 public:
  explicit TestStandIn(KelMetaClass* standsFor) : _standsFor(standsFor) {}
  KelMetaClass* GetMetaObject() const override { return _standsFor; }
  const char* IsA() const override { return _standsFor->GetName(); }
  int IsAKindOf(const char* name) const override { return _standsFor->IsAKindOf(name); }

 private:
  KelMetaClass* _standsFor;
};

static std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class TestGreeterExt : public KelBaseUnknown {
  KEL_DECLARE_CLASS(TestGreeterExt)
 public:
  static KelBaseUnknown* CreateItself() { return new TestGreeterExt; }
  TestGreeterExt() { Journal().push_back("greeter made"); }
  ~TestGreeterExt() override {
    // A query from an extension's destructor must not crash, nor grow a new extension.
    KelITestCounter_var counter(this);
    Journal().push_back(counter ? "greeter dies, counter still there" : "greeter dies, no counter");
  }
  std::string Greet() { return std::string("hello from ") + GetImpl(0)->IsA(); }
  std::string Shout() { return "HELLO"; }
};
KEL_IMPLEMENT_CLASS(TestGreeterExt, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "Tests")

template <class T>
class TIEKelITestLoudGreeter : public KelTie<KelITestLoudGreeter, T> {
 public:
  using KelTie<KelITestLoudGreeter, T>::KelTie;
  std::string Greet() override { return this->Impl()->Greet(); }
  std::string Shout() override { return this->Impl()->Shout(); }
};

// A second extension that implements its interface by derivation (no TIE).
class TestCounterExt : public KelITestCounter {
  KEL_DECLARE_CLASS(TestCounterExt)
 public:
  static KelBaseUnknown* CreateItself() { return new TestCounterExt; }
  int Count() override { return ++_count; }
  ~TestCounterExt() override { Journal().push_back("counter dies"); }

 private:
  int _count = 0;
};
KEL_IMPLEMENT_CLASS(TestCounterExt, KelITestCounter, KelTypeOfClass_DataExtension, "KelNull", "Tests")

// An interface that only ABindingRegisteredAfterAQueryIsSeen binds, after a first query.
extern const IID IID_KelITestLate;
const IID IID_KelITestLate = {0x7e570004, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
class KelITestLate : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestLate)
 public:
  virtual std::string Answerer() = 0;
};
KEL_IMPLEMENT_INTERFACE(KelITestLate, KelBaseUnknown, IID_KelITestLate, "Tests")
using KelITestLate_var = KelVar<KelITestLate>;

class TestLateExt : public KelITestLate {
  KEL_DECLARE_CLASS(TestLateExt)
 public:
  static KelBaseUnknown* CreateItself() { return new TestLateExt; }
  std::string Answerer() override { return "extension"; }
};
KEL_IMPLEMENT_CLASS(TestLateExt, KelITestLate, KelTypeOfClass_DataExtension, "KelNull", "Tests")

template <class T>
class TIEKelITestLate : public KelTie<KelITestLate, T> {
 public:
  using KelTie<KelITestLate, T>::KelTie;
  std::string Answerer() override { return "main object"; }
};

class ComponentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    KelBindTie<TIEKelITestLoudGreeter<TestGreeterExt>>();
    KelFillDictionary::RegisterExtension("TestAnimal", TestGreeterExt::MetaObject());
    KelBindSelf<TestCounterExt, KelITestCounter>();
    KelFillDictionary::RegisterExtension("TestAnimal", TestCounterExt::MetaObject());
  }
  void SetUp() override { Journal().clear(); }
  void TearDown() override { EXPECT_EQ(KelLiveObjectReport(), ""); }
};

TEST_F(ComponentTest, QueryIsAnsweredThroughAnExtensionBoundToABaseClass) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  KelITestGreeter_var greeter(dog.get());
  ASSERT_TRUE(greeter);
  EXPECT_EQ(greeter->Greet(), "hello from TestDog");
  // The base-interface query and the derived-interface query share one TIE.
  KelITestLoudGreeter_var loud(dog.get());
  ASSERT_TRUE(loud);
  EXPECT_EQ(static_cast<KelBaseUnknown*>(loud.get()), static_cast<KelBaseUnknown*>(greeter.get()));
  EXPECT_EQ(loud->Shout(), "HELLO");
}

TEST_F(ComponentTest, AnObjectAnswersAsTheClassItStandsFor) {
  KelBaseUnknown_var standIn = KelMake<TestStandIn>(TestDog::MetaObject());
  EXPECT_STREQ(standIn->IsA(), "TestDog");
  EXPECT_TRUE(standIn->IsAKindOf("TestAnimal"));
  KelITestGreeter_var greeter(standIn.get());
  ASSERT_TRUE(greeter);
  EXPECT_EQ(greeter->Greet(), "hello from TestDog");
}

TEST_F(ComponentTest, OneExtensionPerComponentHoweverOftenItIsQueried) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  for (int i = 0; i < 3; ++i) {
    KelITestGreeter_var greeter(dog.get());
    KelITestCounter_var counter(dog.get());
    EXPECT_EQ(counter->Count(), i + 1);
  }
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "greeter made"), 1);
  KelBaseUnknown_var other = KelMake<TestDog>();
  KelITestGreeter_var otherGreeter(other.get());
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "greeter made"), 2);
}

TEST_F(ComponentTest, TiesAreCachedWhileAliveAndForgottenWhenTheyDie) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  KelITestGreeter_var first(dog.get());
  KelITestGreeter_var second(dog.get());
  EXPECT_EQ(first.get(), second.get());
  const long tiesBefore = TIEKelITestLoudGreeter<TestGreeterExt>::MetaObject()->GetAliveCount();
  EXPECT_EQ(tiesBefore, 1);
  first = nullptr;
  second = nullptr;
  EXPECT_EQ(TIEKelITestLoudGreeter<TestGreeterExt>::MetaObject()->GetAliveCount(), 0);
  KelITestGreeter_var again(dog.get());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Greet(), "hello from TestDog");
}

// Queries remember their resolutions; registering a binding forgets them, so a component already
// asked sees the new binding on its next query.
TEST_F(ComponentTest, ABindingRegisteredAfterAQueryIsSeen) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  EXPECT_FALSE(KelITestLate_var(dog.get()));
  EXPECT_FALSE(dog->Answers(IID_KelITestLate));

  KelBindSelf<TestLateExt, KelITestLate>();
  KelFillDictionary::RegisterExtension("TestDog", TestLateExt::MetaObject());
  EXPECT_TRUE(dog->Answers(IID_KelITestLate));
  KelITestLate_var throughExtension(dog.get());
  ASSERT_TRUE(throughExtension);
  EXPECT_EQ(throughExtension->Answerer(), "extension");

  // A binding on the main object's own class comes before the extensions, even one already made.
  KelBindTie<TIEKelITestLate<TestDog>>();
  KelITestLate_var throughTie(dog.get());
  ASSERT_TRUE(throughTie);
  EXPECT_EQ(throughTie->Answerer(), "main object");
  EXPECT_EQ(throughExtension->Answerer(), "extension");
  EXPECT_EQ(TestLateExt::MetaObject()->GetCreatedCount(), 1);
}

// Reference changes on any part but a TIE move the main object's count; a TIE has its own and
// holds one on the component.
TEST_F(ComponentTest, ReferenceChangesCountOnTheMainObjectExceptOnATie) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  KelITestCounter_var counter(dog.get());  // an extension answering itself: the component's count
  KelITestGreeter_var greeter(dog.get());  // a TIE: its own count, and one on the component
  struct Part {
    const char* name;
    KelBaseUnknown* object;
    ULONG countAfterAddRef;
  };
  for (const Part& part :
       {Part{"main object", dog.get(), 4}, Part{"extension", counter.get(), 4}, Part{"TIE", greeter.get(), 2}}) {
    EXPECT_EQ(part.object->AddRef(), part.countAfterAddRef) << part.name;
    EXPECT_EQ(part.object->Release(), part.countAfterAddRef - 1) << part.name;
  }
  greeter = nullptr;  // the TIE dies and gives its reference back
  EXPECT_EQ(counter->AddRef(), 3u);
  EXPECT_EQ(dog->Release(), 2u);
  counter = nullptr;
  EXPECT_EQ(TestDog::MetaObject()->GetAliveCount(), 1);
  dog = nullptr;
  EXPECT_EQ(TestDog::MetaObject()->GetAliveCount(), 0);
}

TEST_F(ComponentTest, ATieKeepsItsComponentAlive) {
  TestDog* raw = new TestDog;
  KelITestGreeter_var greeter(raw);
  raw->Release();  // the creator's reference goes; the TIE still holds one
  EXPECT_EQ(TestDog::MetaObject()->GetAliveCount(), 1);
  EXPECT_EQ(greeter->Greet(), "hello from TestDog");
  greeter = nullptr;
  EXPECT_EQ(TestDog::MetaObject()->GetAliveCount(), 0);
}

TEST_F(ComponentTest, IdentityAcrossInterfacesOfOneComponent) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  KelITestGreeter_var greeter(dog.get());
  KelITestCounter_var counter(dog.get());
  EXPECT_NE(static_cast<KelBaseUnknown*>(greeter.get()), static_cast<KelBaseUnknown*>(counter.get()));
  EXPECT_TRUE(greeter->IsEqual(counter));
  EXPECT_EQ(greeter->GetImpl(0), dog.get());
  EXPECT_EQ(counter->GetImpl(0), dog.get());
  EXPECT_STREQ(greeter->GetImpl(1)->IsA(), "TestGreeterExt");
  EXPECT_TRUE(KelBaseUnknown_var(greeter) == KelBaseUnknown_var(counter));

  // Removal by value finds a handle on another interface of the same component.
  KelListValKelBaseUnknown_var list;
  KelBaseUnknown_var other = KelMake<TestDog>();
  list.Append(other);
  list.Append(KelBaseUnknown_var(greeter));
  EXPECT_EQ(list.Locate(KelBaseUnknown_var(counter)), 2);
  EXPECT_EQ(list.RemoveValue(KelBaseUnknown_var(counter)), 2);
  EXPECT_EQ(list.Size(), 1);
  EXPECT_FALSE(KelBaseUnknown_var(other) == KelBaseUnknown_var(dog));
}

TEST_F(ComponentTest, LastReleaseDeletesExtensionsNewestFirstAndQueriesFromDestructorsAreSafe) {
  TestDog* dog = new TestDog;
  { KelITestGreeter_var greeter(dog); }
  { KelITestCounter_var counter(dog); }
  EXPECT_EQ(TestGreeterExt::MetaObject()->GetAliveCount(), 1);
  dog->Release();
  // Counter is newest and dies first; the greeter's destructor then finds no counter and makes none.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"greeter made", "counter dies", "greeter dies, no counter"}));
  EXPECT_EQ(TestGreeterExt::MetaObject()->GetAliveCount(), 0);
  EXPECT_EQ(TestCounterExt::MetaObject()->GetAliveCount(), 0);
}

// A main object whose own destructor, once its parts are gone, registers a callback on itself and
// asks for interfaces, as code we do not control may do: it is given nothing that would outlive it,
// so no callback is left on a freed publisher and nothing is made for it.
class ComponentTestListener : public KelEventSubscriber {
 public:
  void OnEvent(const char*, void*, KelNotification*, void*, int) {}
};
class TestLateAsker : public TestDog {
 public:
  explicit TestLateAsker(ComponentTestListener* listener) : _listener(listener) {}
  ~TestLateAsker() override {
    registered = _listener->AddCallback(this, "KelNotification", KelCallback(&ComponentTestListener::OnEvent));
    greeted = KelITestGreeter_var(this) != nullptr;
  }
  static int registered;
  static bool greeted;

 private:
  ComponentTestListener* _listener;
};
int TestLateAsker::registered = -1;
bool TestLateAsker::greeted = true;

TEST_F(ComponentTest, AMainObjectsOwnDestructorIsGivenNoCallbackNorPartOnceItsPartsAreGone) {
  auto* listener = new ComponentTestListener;
  KelMake<TestLateAsker>(listener) = nullptr;
  EXPECT_EQ(TestLateAsker::registered, 0);
  EXPECT_FALSE(TestLateAsker::greeted);
  EXPECT_EQ(listener->RemoveSubscriberCallbacks(nullptr), 0);
  EXPECT_EQ(TestGreeterExt::MetaObject()->GetAliveCount(), 0);
  listener->Release();
}

TEST_F(ComponentTest, AnswersTellsWhatAQueryWouldGiveWithoutMakingAnything) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  EXPECT_TRUE(dog->Answers(IID_KelBaseUnknown));
  EXPECT_TRUE(dog->Answers(IID_KelITestGreeter));  // through an extension not made yet
  EXPECT_TRUE(dog->Answers(IID_KelITestCounter));
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "greeter made"), 0);
  const KelITestGreeter_var greeter(dog.get());
  EXPECT_TRUE(greeter->Answers(IID_KelITestCounter));  // asked through another part of the component
  KelBaseUnknown_var stranger = KelMake<TestStandIn>(KelBaseUnknown::MetaObject());
  EXPECT_FALSE(stranger->Answers(IID_KelITestGreeter));
  EXPECT_EQ(KelITestGreeter_var(stranger.get()), nullptr);
}

TEST_F(ComponentTest, AnswererGivesTheImplementationAQueryWouldUse) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  EXPECT_EQ(dog->Answerer(IID_KelBaseUnknown), dog.get());
  KelBaseUnknown* greeting = dog->Answerer(IID_KelITestGreeter);  // makes the extension, once
  ASSERT_NE(greeting, nullptr);
  EXPECT_NE(greeting, dog.get());
  EXPECT_EQ(greeting->GetImpl(0), dog.get());
  const KelITestGreeter_var greeter(dog.get());
  EXPECT_EQ(greeter->GetImpl(1), greeting);
  EXPECT_EQ(dog->Answerer(IID_KelITestGreeter), greeting);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "greeter made"), 1);
  KelBaseUnknown_var stranger = KelMake<TestStandIn>(KelBaseUnknown::MetaObject());
  EXPECT_EQ(stranger->Answerer(IID_KelITestGreeter), nullptr);
}

TEST_F(ComponentTest, UnansweredQueriesGiveNullHandles) {
  KelBaseUnknown_var standIn = KelMake<TestStandIn>(KelBaseUnknown::MetaObject());
  KelITestGreeter_var greeter(standIn.get());
  EXPECT_FALSE(greeter);
  void* out = &out;
  EXPECT_LT(standIn->QueryInterface(IID_KelITestGreeter, &out), 0);
  EXPECT_EQ(out, nullptr);
  // Without a place to put the pointer, even an answered query fails.
  KelBaseUnknown_var dog = KelMake<TestDog>();
  EXPECT_LT(dog->QueryInterface(IID_KelBaseUnknown, nullptr), 0);
  EXPECT_LT(dog->QueryInterface(IID_KelITestGreeter, nullptr), 0);
  EXPECT_THROW(greeter->Greet(), KelNullHandleError);
  EXPECT_THROW(greeter->Greet(), KelError);
}

TEST_F(ComponentTest, NullMarkIsSharedByTheWholeComponent) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  KelITestGreeter_var greeter(dog.get());
  EXPECT_FALSE(greeter->IsNull());
  dog->MarkNull();
  EXPECT_TRUE(greeter->IsNull());
}

TEST_F(ComponentTest, AssignmentOverTheLastReferenceTakesTheNewOneFirst) {
  KelBaseUnknown_var dog = KelMake<TestDog>();
  KelBaseUnknown_var& alias = dog;
  dog = alias;  // self-assignment keeps the object
  EXPECT_EQ(TestDog::MetaObject()->GetAliveCount(), 1);
  dog = KelMake<TestDog>();
  EXPECT_EQ(TestDog::MetaObject()->GetAliveCount(), 1);
  EXPECT_EQ(TestDog::MetaObject()->GetCreatedCount() >= 2, true);
}

TEST_F(ComponentTest, LeakAccountingListsClassesWithLiveObjects) {
  TestDog* dog = new TestDog;
  const auto live = KelLiveObjectClasses();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].first, "TestDog");
  EXPECT_EQ(live[0].second, 1);
  dog->Release();
  EXPECT_TRUE(KelLiveObjectClasses().empty());
}

// An interface bound on TestDog, by creators that answer only while `choosyAllows` says so, as a
// view answers only when one of its settings asks for it.
extern const IID IID_KelITestChoosy;
const IID IID_KelITestChoosy = {0x7e570005, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
class KelITestChoosy : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestChoosy)
 public:
  virtual int Choose() = 0;
};
KEL_IMPLEMENT_INTERFACE(KelITestChoosy, KelBaseUnknown, IID_KelITestChoosy, "Tests")
extern const IID IID_KelITestChoosyTie;
const IID IID_KelITestChoosyTie = {0x7e570006, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
class KelITestChoosyTie : public KelITestChoosy {
  KEL_DECLARE_INTERFACE(KelITestChoosyTie)
};
KEL_IMPLEMENT_INTERFACE(KelITestChoosyTie, KelITestChoosy, IID_KelITestChoosyTie, "Tests")

template <class T>
class TIEKelITestChoosyTie : public KelTie<KelITestChoosyTie, T> {
 public:
  using KelTie<KelITestChoosyTie, T>::KelTie;
  int Choose() override { return 2; }
};

bool choosyAllows = false;
KelBaseUnknown* ChoosyItself(KelBaseUnknown* implementation) { return choosyAllows ? implementation : nullptr; }
KelBaseUnknown* ChoosyTie(KelBaseUnknown* implementation) {
  return choosyAllows ? KelTieCreator<TIEKelITestChoosyTie<TestDog>, TestDog>(implementation) : nullptr;
}

// A declining creator is asked again on each query: the answer may change from one object, or one
// moment, to the next. A TIE it made is made once and kept while it is held, whatever the creator
// would say now.
TEST_F(ComponentTest, ACreatorThatDeclinesIsAskedAgainOnEveryQuery) {
  KelMetaClass* dogClass = TestDog::MetaObject();
  KelFillDictionary::Register(dogClass, KelITestChoosy::MetaObject(), &ChoosyItself, nullptr, KelBinding_Self);
  KelFillDictionary::Register(dogClass, KelITestChoosyTie::MetaObject(), &ChoosyTie, nullptr, KelBinding_Tie);
  KelBaseUnknown_var dog = KelMake<TestDog>();
  const KelMetaClass* ties = TIEKelITestChoosyTie<TestDog>::MetaObject();
  for (const bool allows : {false, true, false, true}) {
    choosyAllows = allows;
    void* out = &out;
    EXPECT_EQ(dog->QueryInterface(IID_KelITestChoosy, &out), allows ? S_OK : E_FAIL) << allows;
    EXPECT_EQ(out, allows ? static_cast<void*>(dog.get()) : nullptr) << allows;
    if (out) static_cast<KelBaseUnknown*>(out)->Release();
    const long tiesBefore = ties->GetCreatedCount();
    const KelVar<KelITestChoosyTie> tie(dog.get());
    EXPECT_EQ(tie != nullptr, allows);
    EXPECT_EQ(ties->GetCreatedCount(), tiesBefore + (allows ? 1 : 0));
    if (!allows) continue;
    EXPECT_EQ(tie->Choose(), 2);
    choosyAllows = false;
    EXPECT_EQ(KelVar<KelITestChoosyTie>(dog.get()).get(), tie.get()) << "the TIE held is answered again";
    EXPECT_EQ(ties->GetCreatedCount(), tiesBefore + 1);
  }
  choosyAllows = false;
}

TEST(MetaObjects, InterfaceIdentifierIsAvailableBeforeTheMetaObjectAndNamesFindIt) {
  EXPECT_EQ(KelITestCounter::ClassId(), IID_KelITestCounter);
  EXPECT_STREQ(KelITestLoudGreeter::ClassName(), "KelITestLoudGreeter");
  EXPECT_EQ(QueryMetaObject("KelITestLoudGreeter"), KelITestLoudGreeter::MetaObject());
  EXPECT_EQ(KelITestLoudGreeter::MetaObject()->GetMetaObjectOfBaseClass(), KelITestGreeter::MetaObject());
  EXPECT_EQ(QueryMetaObjectOfInterface(IID_KelITestLoudGreeter), KelITestLoudGreeter::MetaObject());
  EXPECT_TRUE(TestDog::MetaObject()->IsAKindOf("KelBaseUnknown"));
  EXPECT_FALSE(TestAnimal::MetaObject()->IsAKindOf("TestDog"));
  EXPECT_EQ(QueryMetaObject("NoSuchClass"), nullptr);
  EXPECT_NE(TestDog::ClassId(), TestAnimal::ClassId());
}

// A TIE's meta-object is registered under its name, as a kind of the interface it forwards, with
// the interface's identifier and the module of the class it forwards to.
TEST(MetaObjects, ATiesMetaObjectCarriesItsInterfacesIdentifier) {
  KelMetaClass* tie = TIEKelITestLoudGreeter<TestGreeterExt>::MetaObject();
  EXPECT_EQ(QueryMetaObject("TIEKelITestLoudGreeterTestGreeterExt"), tie);
  EXPECT_EQ(tie->GetTypeOfClass(), KelTypeOfClass_Tie);
  EXPECT_EQ(tie->GetClassId(), IID_KelITestLoudGreeter);
  EXPECT_EQ(tie->GetMetaObjectOfBaseClass(), KelITestLoudGreeter::MetaObject());
  EXPECT_STREQ(tie->GetModuleName(), "Tests");
}

// A class used by no other test: its meta-object does not exist until its name is asked for.
extern const IID IID_KelITestUntouched;
const IID IID_KelITestUntouched = {0x7e570020, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
class KelITestUntouched : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestUntouched)
};
KEL_IMPLEMENT_INTERFACE(KelITestUntouched, KelBaseUnknown, IID_KelITestUntouched, "Tests")

TEST(MetaObjects, TheIdentifierComesBeforeTheMetaObjectWhichTheNameMakes) {
  EXPECT_EQ(KelITestUntouched::ClassId(), IID_KelITestUntouched);
  EXPECT_EQ(QueryMetaObject("KelITestUntouched"), nullptr);
  EXPECT_STREQ(KelITestUntouched::ClassName(), "KelITestUntouched");
  EXPECT_NE(QueryMetaObject("KelITestUntouched"), nullptr);
}
