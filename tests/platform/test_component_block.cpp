// Components made in one block: the layout's extensions are made with the block, answer queries
// as any extension does, die newest first with the others, and are counted for their class.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "KelComponent.h"
#include "KelDictionary.h"
#include "KelTie.h"
#include "KelVar.h"

// Builds components in one block with KelComponent::Layout and KelComponent::MakeBlock, then
// checks them by the journal their extensions write to and by the counters of their classes. The
// suite setup binds interfaces to extension classes, registers three of those classes as placeable
// and attaches extensions to class names in the dictionary. A test then makes a main object,
// queries it through KelVar and ends it with Release or delete. The journal starts empty in each
// test, and the live-object report must be empty after it, so a test has to give back what it
// makes. Bindings are not taken back between tests, so tests that bind late use class names of
// their own.
extern const IID IID_KelITestBlockSpeaker;
extern const IID IID_KelITestBlockLoud;
extern const IID IID_KelITestBlockTally;
extern const IID IID_KelITestBlockEcho;
extern const IID IID_KelITestBlockFragile;

class KelITestBlockSpeaker : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestBlockSpeaker)
 public:
  virtual std::string Speak() = 0;
};
class KelITestBlockLoud : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestBlockLoud)
 public:
  virtual std::string Shout() = 0;
};
class KelITestBlockTally : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestBlockTally)
 public:
  virtual int Tally() = 0;
};
class KelITestBlockEcho : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestBlockEcho)
 public:
  virtual std::string Echo() = 0;
};
class KelITestBlockFragile : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelITestBlockFragile)
};

// A namespace-scope const has internal linkage by default; the extern declarations above give
// these external linkage. The five values differ in their first field alone, so a new one needs a
// new first field.
const IID IID_KelITestBlockSpeaker = {0x7e571001, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_KelITestBlockLoud = {0x7e571002, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_KelITestBlockTally = {0x7e571003, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_KelITestBlockEcho = {0x7e571004, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_KelITestBlockFragile = {0x7e571005, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
KEL_IMPLEMENT_INTERFACE(KelITestBlockSpeaker, KelBaseUnknown, IID_KelITestBlockSpeaker, "Tests")
KEL_IMPLEMENT_INTERFACE(KelITestBlockLoud, KelBaseUnknown, IID_KelITestBlockLoud, "Tests")
KEL_IMPLEMENT_INTERFACE(KelITestBlockTally, KelBaseUnknown, IID_KelITestBlockTally, "Tests")
KEL_IMPLEMENT_INTERFACE(KelITestBlockEcho, KelBaseUnknown, IID_KelITestBlockEcho, "Tests")
KEL_IMPLEMENT_INTERFACE(KelITestBlockFragile, KelBaseUnknown, IID_KelITestBlockFragile, "Tests")

namespace {

// Constructors and destructors append here, so the order of entries is the order of making and
// dying. The function-local static is built on first use, and callers get a reference to that one
// vector.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

}  // namespace

// A block's main object, standing for a class as the view's adaptors do.
class TestBlockMain final : public KelBaseUnknown {
 public:
  explicit TestBlockMain(KelMetaClass* standsFor) : _standsFor(standsFor) {}
  // These three overrides pass the question on to the class given at construction, so one C++ type
  // can stand for many classes. Made for "TestBlockNode", the object answers IsA with that name.
  // The pointer is used without a check, so it must not be null.
  KelMetaClass* GetMetaObject() const override { return _standsFor; }
  const char* IsA() const override { return _standsFor->GetName(); }
  int IsAKindOf(const char* name) const override { return _standsFor->IsAKindOf(name); }
  // MakeBlock hands back the untyped pointer that Make gave it. The cast is right only because
  // Make passes a KelMetaClass*. The global placement form is named explicitly, as the class's own
  // operator new hides it and is deleted.
  static KelBaseUnknown* Place(void* at, void* standsFor) {
    return ::new (at) TestBlockMain(static_cast<KelMetaClass*>(standsFor));
  }
  // With this deleted, a plain new of the class does not compile. The object must sit in a block,
  // because operator delete below returns its memory to FreeBlock.
  static void* operator new(std::size_t) = delete;
  // The destructor is virtual, so deleting through a KelBaseUnknown pointer also ends here. The
  // size received is that of TestBlockMain, not of the block with its extensions.
  static void operator delete(void* object, std::size_t size) { KelComponent::FreeBlock(object, size); }

 private:
  KelMetaClass* _standsFor;
};

// Made in the block: placeable.
class TestBlockSpeakerExt : public KelITestBlockSpeaker {
  KEL_DECLARE_CLASS(TestBlockSpeakerExt)
 public:
  // Makes the extension on the heap, while the function registered in the suite setup builds it at
  // a given address. Both run the same constructor, so the journal entry alone does not tell which
  // way was taken.
  static KelBaseUnknown* CreateItself() { return new TestBlockSpeakerExt; }
  TestBlockSpeakerExt() { Journal().push_back("speaker made"); }
  // A dying extension is no longer answered, though queries before knew where it sat in its block.
  ~TestBlockSpeakerExt() override {
    // The query goes through the main object, so GetImpl(0) must still work while the extension
    // dies. If the query is answered, the entry changes and the tests that expect a plain "speaker
    // dies" fail.
    Journal().push_back(KelVar<KelITestBlockSpeaker>(GetImpl(0)) ? "speaker dies, still answered" : "speaker dies");
  }
  // The text holds the class name of the main object, which shows that the extension is tied to
  // the right component.
  std::string Speak() override { return std::string("I am a ") + GetImpl(0)->IsA(); }
  // Not part of KelITestBlockSpeaker: it is reached through the TIE for KelITestBlockLoud, which
  // needs a method of this name on the class it wraps.
  std::string Shout() { return "LOUD"; }
};
KEL_IMPLEMENT_CLASS(TestBlockSpeakerExt, KelITestBlockSpeaker, KelTypeOfClass_DataExtension, "KelNull", "Tests")

template <class T>
class TIEKelITestBlockLoud : public KelTie<KelITestBlockLoud, T> {
 public:
  using KelTie<KelITestBlockLoud, T>::KelTie;
  // The base class depends on T, so Impl is found only when written with this->.
  std::string Shout() override { return this->Impl()->Shout(); }
};

// Made when first asked for, as usual: not placeable.
class TestBlockTallyExt : public KelITestBlockTally {
  KEL_DECLARE_CLASS(TestBlockTallyExt)
 public:
  static KelBaseUnknown* CreateItself() { return new TestBlockTallyExt; }
  TestBlockTallyExt() { Journal().push_back("tally made"); }
  ~TestBlockTallyExt() override { Journal().push_back("tally dies"); }
  // The count lives in the extension, so answers of 1 and then 2 show that both queries reached
  // the same object. A fresh extension would say 1 again.
  int Tally() override { return ++_count; }

 private:
  int _count = 0;
};
KEL_IMPLEMENT_CLASS(TestBlockTallyExt, KelITestBlockTally, KelTypeOfClass_DataExtension, "KelNull", "Tests")

// Placeable too: a layout that lists it first puts the speaker after it.
class TestBlockEchoExt : public KelITestBlockEcho {
  KEL_DECLARE_CLASS(TestBlockEchoExt)
 public:
  static KelBaseUnknown* CreateItself() { return new TestBlockEchoExt; }
  std::string Echo() override { return "echo"; }
};
KEL_IMPLEMENT_CLASS(TestBlockEchoExt, KelITestBlockEcho, KelTypeOfClass_DataExtension, "KelNull", "Tests")

// Placeable; its making fails while `failing` is set, as a model's code may.
class TestBlockFragileExt : public KelITestBlockFragile {
  KEL_DECLARE_CLASS(TestBlockFragileExt)
 public:
  // Shared by all objects of the class, so a test that sets it must clear it before others make
  // this extension.
  static bool failing;
  static KelBaseUnknown* CreateItself() { return new TestBlockFragileExt; }
  TestBlockFragileExt() {
    // Thrown before the journal entry. As the constructor has not finished, the destructor does
    // not run either, so a failed making leaves neither "fragile made" nor "fragile dies".
    if (failing) throw std::runtime_error("fragile refused");
    Journal().push_back("fragile made");
  }
  ~TestBlockFragileExt() override { Journal().push_back("fragile dies"); }
};
bool TestBlockFragileExt::failing = false;
KEL_IMPLEMENT_CLASS(TestBlockFragileExt, KelITestBlockFragile, KelTypeOfClass_DataExtension, "KelNull", "Tests")

namespace {

// Gives a metaclass for a name that has no C++ class behind it. That is enough here, since
// extensions are registered by class name and TestBlockMain forwards its identity to the result.
KelMetaClass* StandIn(const char* name) {
  return RetrieveMetaObject(name, KelTypeOfClass_Implementation, KelBaseUnknown::MetaObject(), "KelNull", "Tests",
                            sizeof(TestBlockMain));
}

class ComponentBlockTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The loud interface is bound as a TIE over the
  // speaker extension, so a class that has the speaker answers for both interfaces.
  static void SetUpTestSuite() {
    KelBindSelf<TestBlockSpeakerExt, KelITestBlockSpeaker>();
    KelBindTie<TIEKelITestBlockLoud<TestBlockSpeakerExt>>();
    KelBindSelf<TestBlockTallyExt, KelITestBlockTally>();
    KelBindSelf<TestBlockEchoExt, KelITestBlockEcho>();
    // A placeable class gives its size, its alignment and a function that builds it at an address.
    // The lambda names its return type so that it yields the base pointer and not a
    // TestBlockEchoExt pointer.
    KelComponent::RegisterPlaceable(TestBlockEchoExt::MetaObject(), sizeof(TestBlockEchoExt), alignof(TestBlockEchoExt),
                                    [](void* at) -> KelBaseUnknown* { return ::new (at) TestBlockEchoExt; });
    KelBindSelf<TestBlockFragileExt, KelITestBlockFragile>();
    KelComponent::RegisterPlaceable(TestBlockFragileExt::MetaObject(), sizeof(TestBlockFragileExt),
                                    alignof(TestBlockFragileExt),
                                    [](void* at) -> KelBaseUnknown* { return ::new (at) TestBlockFragileExt; });
    KelComponent::RegisterPlaceable(TestBlockSpeakerExt::MetaObject(), sizeof(TestBlockSpeakerExt),
                                    alignof(TestBlockSpeakerExt),
                                    [](void* at) -> KelBaseUnknown* { return ::new (at) TestBlockSpeakerExt; });
    // The tally class is never registered as placeable, so it is made on demand even where a
    // layout lists its interface. TestBlockPlain gets the tally alone and therefore has no speaker
    // to answer with.
    for (const char* name : {"TestBlockNode", "TestBlockPlain"})
      KelFillDictionary::RegisterExtension(name, TestBlockTallyExt::MetaObject());
    KelFillDictionary::RegisterExtension("TestBlockNode", TestBlockSpeakerExt::MetaObject());
    for (KelMetaClass* extension :
         {TestBlockSpeakerExt::MetaObject(), TestBlockFragileExt::MetaObject(), TestBlockTallyExt::MetaObject()})
      KelFillDictionary::RegisterExtension("TestBlockTwo", extension);
  }
  void SetUp() override { Journal().clear(); }
  void TearDown() override { EXPECT_EQ(KelLiveObjectReport(), ""); }

  // A block of the class, laid out for the speaker and the tally interfaces, or for those given.
  static KelBaseUnknown* Make(const char* className, std::initializer_list<const IID*> interfaces = {
                                                         &IID_KelITestBlockSpeaker, &IID_KelITestBlockTally}) {
    // The class goes in twice: to Layout, to find its extensions, and to MakeBlock, which passes
    // it on to Place. The layout is asked for on each call, so an extension registered between two
    // calls shows in the second block only. The caller must release or delete the result.
    KelMetaClass* standsFor = StandIn(className);
    const KelComponentLayout* layout = KelComponent::Layout(standsFor, sizeof(TestBlockMain), interfaces);
    return KelComponent::MakeBlock(layout, &TestBlockMain::Place, standsFor);
  }
};

TEST_F(ComponentBlockTest, ThePlaceableExtensionIsMadeWithTheBlockAndAnswersOnce) {
  // The created count keeps growing over the tests, so it is compared with its value at the start.
  // The alive count can be compared with 1 directly, as earlier tests leave nothing alive.
  const long madeBefore = TestBlockSpeakerExt::MetaObject()->GetCreatedCount();
  KelBaseUnknown* main = Make("TestBlockNode");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"speaker made"}));
  EXPECT_EQ(TestBlockSpeakerExt::MetaObject()->GetAliveCount(), 1);
  EXPECT_EQ(TestBlockSpeakerExt::MetaObject()->GetCreatedCount(), madeBefore + 1);
  {
    // The inner scope ends before main is released, so these references are gone and the Release
    // below is the last one.
    KelVar<KelITestBlockSpeaker> speaker = KelVar<KelITestBlockSpeaker>(main);
    ASSERT_TRUE(speaker);
    EXPECT_EQ(speaker->Speak(), "I am a TestBlockNode");
    EXPECT_EQ(speaker->GetImpl(0), main);
    EXPECT_TRUE(speaker->IsEqual(main));
    EXPECT_EQ(KelVar<KelITestBlockSpeaker>(speaker.get()).get(), speaker.get());
    // The TIE on the extension in the block is cached while it is held.
    KelVar<KelITestBlockLoud> loud(main);
    ASSERT_TRUE(loud);
    EXPECT_EQ(loud->Shout(), "LOUD");
    // Asking from the extension instead of the main object gives the same TIE, because loud still
    // holds it.
    EXPECT_EQ(KelVar<KelITestBlockLoud>(speaker.get()).get(), loud.get());
    EXPECT_EQ(TestBlockSpeakerExt::MetaObject()->GetCreatedCount(), madeBefore + 1);
  }
  main->Release();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"speaker made", "speaker dies"}));
}

TEST_F(ComponentBlockTest, ExtensionsMadeLaterDieFirst) {
  KelBaseUnknown* main = Make("TestBlockNode");
  // The temporary KelVar is gone at the end of the statement, yet the next query answers 2: the
  // component keeps the extension, not the query.
  EXPECT_EQ(KelVar<KelITestBlockTally>(main)->Tally(), 1);
  EXPECT_EQ(KelVar<KelITestBlockTally>(main)->Tally(), 2);
  main->Release();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"speaker made", "tally made", "tally dies", "speaker dies"}));
}

TEST_F(ComponentBlockTest, AMainObjectDeletedByItsOwnerTakesItsBlockParts) {
  KelBaseUnknown* main = Make("TestBlockNode");
  EXPECT_EQ(KelVar<KelITestBlockTally>(main)->Tally(), 1);
  // Deletes without Release and expects the same journal as the test above, so the parts must be
  // torn down by destruction itself. No KelVar may still hold the object here.
  delete main;
  EXPECT_EQ(Journal(), (std::vector<std::string>{"speaker made", "tally made", "tally dies", "speaker dies"}));
}

TEST_F(ComponentBlockTest, AClassWithoutPlaceableExtensionsMakesThemWhenAsked) {
  KelBaseUnknown* main = Make("TestBlockPlain");
  // The layout lists the speaker interface, but this class has no extension for it, so nothing is
  // placed and the query below stays unanswered.
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(KelVar<KelITestBlockSpeaker>(main));
  EXPECT_EQ(KelVar<KelITestBlockTally>(main)->Tally(), 1);
  main->Release();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"tally made", "tally dies"}));
}

// A block's extensions die newest first, the later parts before them; a block whose second
// extension cannot be made gives back the first and its memory, and counts nothing left alive
// (the fixture's live-object check).
TEST_F(ComponentBlockTest, ABlocksOwnExtensionsDieNewestFirstAndAFailedMakingUndoesThem) {
  const std::initializer_list<const IID*> interfaces = {&IID_KelITestBlockSpeaker, &IID_KelITestBlockFragile,
                                                        &IID_KelITestBlockTally};
  KelBaseUnknown* main = Make("TestBlockTwo", interfaces);
  EXPECT_EQ(KelVar<KelITestBlockTally>(main)->Tally(), 1);
  main->Release();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"speaker made", "fragile made", "tally made", "tally dies",
                                                 "fragile dies", "speaker dies"}));
  Journal().clear();
  const long fragileAlive = TestBlockFragileExt::MetaObject()->GetAliveCount();
  TestBlockFragileExt::failing = true;
  EXPECT_THROW(Make("TestBlockTwo", interfaces), std::runtime_error);
  // EXPECT_THROW records a mismatch and goes on, so this reset is reached whatever the making did.
  TestBlockFragileExt::failing = false;
  EXPECT_EQ(Journal(), (std::vector<std::string>{"speaker made", "speaker dies"}));
  EXPECT_EQ(TestBlockFragileExt::MetaObject()->GetAliveCount(), fragileAlive);
}

// Queries learn where a layout's extension sits; a component of another layout, where another
// extension sits there, or of a layout made before the binding, is still answered with its own
// extension, in whatever order the components are asked.
TEST_F(ComponentBlockTest, EachComponentAnswersWithItsOwnExtensionWhateverWasAskedBefore) {
  KelBaseUnknown* loose = Make("TestBlockMixed");  // laid out before the bindings: its speaker is made when asked
  for (KelMetaClass* extension : {TestBlockSpeakerExt::MetaObject(), TestBlockEchoExt::MetaObject()})
    KelFillDictionary::RegisterExtension("TestBlockMixed", extension);
  // The two layouts hold the same extensions in opposite order, so the place of the speaker in one
  // block is that of the echo in the other.
  KelBaseUnknown* speakerFirst = Make("TestBlockMixed", {&IID_KelITestBlockSpeaker, &IID_KelITestBlockEcho});
  KelBaseUnknown* echoFirst = Make("TestBlockMixed", {&IID_KelITestBlockEcho, &IID_KelITestBlockSpeaker});
  // The order switches between the three kinds of component and also repeats one, so a position
  // learned from one layout is tried on the others.
  KelBaseUnknown* const asked[] = {speakerFirst, loose, echoFirst, speakerFirst, loose, echoFirst, echoFirst, loose};
  for (KelBaseUnknown* main : asked) {
    KelVar<KelITestBlockSpeaker> speaker(main);
    ASSERT_TRUE(speaker);
    EXPECT_EQ(speaker->GetImpl(0), main);
    EXPECT_EQ(speaker->Speak(), "I am a TestBlockMixed");
    EXPECT_EQ(main->Answerer(IID_KelITestBlockSpeaker), static_cast<KelBaseUnknown*>(speaker.get()));
    KelVar<KelITestBlockLoud> loud(main);
    ASSERT_TRUE(loud);
    // From a TIE, GetImpl(1) gives the extension under it, while GetImpl(0) on the extension gives
    // the main object.
    EXPECT_EQ(loud->GetImpl(1), static_cast<KelBaseUnknown*>(speaker.get()));
    KelVar<KelITestBlockEcho> echo(main);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->Echo(), "echo");
    EXPECT_NE(static_cast<KelBaseUnknown*>(echo.get()), static_cast<KelBaseUnknown*>(speaker.get()));
  }
  // Two speakers came with their blocks and one was made when loose was first asked; the other
  // rounds of the eight added none.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "speaker made"), 3);
  for (KelBaseUnknown* main : {speakerFirst, loose, echoFirst}) main->Release();
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "speaker dies"), 3);
}

TEST_F(ComponentBlockTest, ALayoutIsMadeOncePerClassAndInterfaces) {
  KelMetaClass* node = StandIn("TestBlockNode");
  const KelComponentLayout* first =
      KelComponent::Layout(node, sizeof(TestBlockMain), {&IID_KelITestBlockSpeaker, &IID_KelITestBlockTally});
  // Identifiers must be compared by value: this copy has to find the same layout. A different
  // interface list or a different class, as below, must give another one.
  const IID copy = IID_KelITestBlockSpeaker;  // the same identifier at another address
  EXPECT_EQ(KelComponent::Layout(node, sizeof(TestBlockMain), {&copy, &IID_KelITestBlockTally}), first);
  EXPECT_NE(KelComponent::Layout(node, sizeof(TestBlockMain), {&IID_KelITestBlockTally}), first);
  EXPECT_NE(KelComponent::Layout(StandIn("TestBlockPlain"), sizeof(TestBlockMain),
                                 {&IID_KelITestBlockSpeaker, &IID_KelITestBlockTally}),
            first);
}

TEST_F(ComponentBlockTest, ALayoutFollowsTheDictionary) {
  // Bound after its first layout was made: the next layout holds the extension.
  KelMetaClass* late = StandIn("TestBlockLate");
  const KelComponentLayout* before = KelComponent::Layout(late, sizeof(TestBlockMain), {&IID_KelITestBlockSpeaker});
  KelBaseUnknown* first = Make("TestBlockLate");
  EXPECT_TRUE(Journal().empty());
  KelFillDictionary::RegisterExtension("TestBlockLate", TestBlockSpeakerExt::MetaObject());
  // The arguments are the same as before, yet the registration in between leads to a new layout. A
  // layout pointer is therefore not a lasting key for a class.
  EXPECT_NE(KelComponent::Layout(late, sizeof(TestBlockMain), {&IID_KelITestBlockSpeaker}), before);
  KelBaseUnknown* second = Make("TestBlockLate");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"speaker made"}));
  // The block made before keeps its layout: its speaker is made when first asked for.
  EXPECT_EQ(KelVar<KelITestBlockSpeaker>(first)->Speak(), "I am a TestBlockLate");
  // The first entry came with the second block, the other from the query on the first component.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"speaker made", "speaker made"}));
  first->Release();
  second->Release();
}

}  // namespace
