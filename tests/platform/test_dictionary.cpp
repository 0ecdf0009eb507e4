// The dictionary's answers, as its cache of resolutions grows and as bindings are added after a
// class was already resolved.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KelBaseUnknown.h"
#include "KelDictionary.h"

namespace {

// Checks which binding KelDictionary finds for a class and an interface identifier, and that its
// cached answers stay right. The tests make metaclasses with Interface and Class, bind them
// through KelFillDictionary, and read back the creator, the kind of binding or the way a query
// goes. A class without a binding of its own answers with that of its base. They share one
// dictionary and do not remove their bindings, so each test uses class names of its own, while the
// same interfaces are set up again under the same names.
const IID IID_DictFirst = {0xd1c70001, 1, 1, {9, 8, 7, 6, 5, 4, 3, 2}};
const IID IID_DictSecond = {0xd1c70002, 1, 1, {9, 8, 7, 6, 5, 4, 3, 2}};
const IID IID_DictUnbound = {0xd1c70003, 1, 1, {9, 8, 7, 6, 5, 4, 3, 2}};

// Creators are only compared, never called.
KelBaseUnknown* FromBase(KelBaseUnknown*) { return nullptr; }
// The creators have the same body and are told apart by address alone, so each expected source of
// a binding needs its own function.
KelBaseUnknown* FromOwnClass(KelBaseUnknown*) { return nullptr; }
KelBaseUnknown* Later(KelBaseUnknown*) { return nullptr; }

// An interface's metaclass is set up in two steps, and the second needs the result of the first.
// Both must be given the same identifier.
KelMetaClass* Interface(const IID& iid, const char* name) {
  KelMetaClass* meta = InitMetaObjectItf(iid, KelBaseUnknown::MetaObject(), name, "DictTests");
  InitMetaObjectItfEpilog(meta, "DictTests", iid);
  return meta;
}

// The base may be null, as for the extension in the generation test. No object of these classes is
// made here; their metaclasses serve as keys for bindings.
KelMetaClass* Class(const std::string& name, KelMetaClass* base) {
  return RetrieveMetaObject(name.c_str(), KelTypeOfClass_Implementation, base, "KelNull", "DictTests", 16);
}

TEST(Dictionary, ResolutionsStayRightWhileTheirCacheGrows) {
  KelMetaClass* first = Interface(IID_DictFirst, "KelIDictFirst");
  KelMetaClass* second = Interface(IID_DictSecond, "KelIDictSecond");
  KelMetaClass* base = Class("DictGrowthBase", KelBaseUnknown::MetaObject());
  KelFillDictionary::Register(base, first, &FromBase, nullptr, KelBinding_Self);
  KelFillDictionary::Register(base, second, &FromBase, nullptr, KelBinding_Tie);
  std::vector<KelMetaClass*> classes;
  // Every third class overrides the first interface, which makes 100 of the 300. So class 3
  // answers with FromOwnClass and class 4 with FromBase, while the second interface is inherited
  // by all of them.
  for (int n = 0; n < 300; ++n) {
    classes.push_back(Class("DictGrowthClass" + std::to_string(n), base));
    if (n % 3 == 0) KelFillDictionary::Register(classes.back(), first, &FromOwnClass, nullptr, KelBinding_Self);
  }
  KelDictionary& dictionary = KelDictionary::Get();
  for (int pass = 0; pass < 2; ++pass)  // the first pass fills the cache, the second reads it
    for (int n = 0; n < 300; ++n) {
      const KelDictionary::Resolution& firstAnswer = dictionary.Resolve(classes[n], IID_DictFirst);
      EXPECT_EQ(firstAnswer.creator, n % 3 == 0 ? &FromOwnClass : &FromBase) << n << " pass " << pass;
      EXPECT_EQ(firstAnswer.boundInterface, first);
      const KelDictionary::Resolution& secondAnswer = dictionary.Resolve(classes[n], IID_DictSecond);
      EXPECT_EQ(secondAnswer.creator, &FromBase) << n << " pass " << pass;
      EXPECT_EQ(secondAnswer.kind, KelBinding_Tie);
      // A missing binding must also be answered the same way in both passes, so the cache may not
      // confuse "none" with another identifier's entry.
      EXPECT_EQ(dictionary.Resolve(classes[n], IID_DictUnbound).creator, nullptr) << n;
    }
}

TEST(Dictionary, ABindingAddedAfterAClassWasResolvedIsSeen) {
  KelMetaClass* first = Interface(IID_DictFirst, "KelIDictFirst");
  KelMetaClass* base = Class("DictLateBase", KelBaseUnknown::MetaObject());
  KelMetaClass* derived = Class("DictLateDerived", base);
  // This query comes first on purpose: it lets the dictionary settle on "none" for the derived
  // class. The binding then added to its base must replace that answer.
  EXPECT_EQ(KelDictionary::Get().Resolve(derived, IID_DictFirst).creator, nullptr);
  KelFillDictionary::Register(base, first, &FromBase, nullptr, KelBinding_Self);
  EXPECT_EQ(KelDictionary::Get().Resolve(derived, IID_DictFirst).creator, &FromBase);
  // A binding on the class itself wins over the inherited one, and leaves the answer of the base
  // unchanged.
  KelFillDictionary::Register(derived, first, &Later, nullptr, KelBinding_Self);
  EXPECT_EQ(KelDictionary::Get().Resolve(derived, IID_DictFirst).creator, &Later);
  EXPECT_EQ(KelDictionary::Get().Resolve(base, IID_DictFirst).creator, &FromBase);
}

TEST(Dictionary, EveryRegistrationStartsANewGeneration) {
  KelMetaClass* first = Interface(IID_DictFirst, "KelIDictFirst");
  KelMetaClass* base = Class("DictGenerationBase", KelBaseUnknown::MetaObject());
  KelDictionary& dictionary = KelDictionary::Get();
  // Read after the classes are made, so that only the resolution lies between this value and the
  // next check. Generations are compared for equality alone, not for how far they move.
  const std::uint64_t start = dictionary.Generation();
  dictionary.Resolve(base, IID_DictFirst);
  EXPECT_EQ(dictionary.Generation(), start) << "a resolution changes nothing";
  KelFillDictionary::Register(base, first, &FromBase, nullptr, KelBinding_Self);
  const std::uint64_t bound = dictionary.Generation();
  EXPECT_NE(bound, start);
  // The extension class is made as an argument, before the generation is read again, so the check
  // covers that call and the registration together.
  KelFillDictionary::RegisterExtension("DictGenerationBase", Class("DictGenerationExtension", nullptr));
  EXPECT_NE(dictionary.Generation(), bound);
}

TEST(Dictionary, AQueryWithoutAClassIsUnanswered) {
  EXPECT_EQ(KelDictionary::Get().Resolve(nullptr, IID_DictFirst).creator, nullptr);
  // Without a class an ordinary interface is declined, but the root interface still gets its own
  // way, so the null class must not be turned away before that case is told apart.
  EXPECT_EQ(KelDictionary::Answer(nullptr, IID_DictFirst).way, KelAnswerWay::Declines);
  EXPECT_EQ(KelDictionary::Answer(nullptr, IID_KelBaseUnknown).way, KelAnswerWay::Root);
}

// A resolution held while its class resolves many more (its table grows meanwhile) still reads
// what it said.
TEST(Dictionary, AHeldResolutionStaysReadableWhileItsClassResolvesMore) {
  KelMetaClass* first = Interface(IID_DictFirst, "KelIDictFirst");
  KelMetaClass* cls = Class("DictHeldClass", KelBaseUnknown::MetaObject());
  KelFillDictionary::Register(cls, first, &FromOwnClass, nullptr, KelBinding_Self);
  KelDictionary& dictionary = KelDictionary::Get();
  const KelDictionary::Resolution& held = dictionary.Resolve(cls, IID_DictFirst);
  for (std::uint32_t n = 0; n < 200; ++n) {
    // The first field runs from 0xd1c80000 up by 199, so each round asks for an identifier the
    // class has not seen and adds an answer.
    const IID other = {0xd1c80000 + n, 2, 2, {1, 1, 2, 3, 5, 8, 13, 21}};
    EXPECT_EQ(dictionary.Resolve(cls, other).creator, nullptr) << n;
  }
  EXPECT_EQ(held.creator, &FromOwnClass);
  // The answer now lives at another address while the held reference still reads correctly.
  // Compare resolutions by content, since their addresses change as the table grows.
  EXPECT_NE(&dictionary.Resolve(cls, IID_DictFirst), &held) << "the class's table has grown";
  EXPECT_EQ(dictionary.Resolve(cls, IID_DictFirst).creator, &FromOwnClass);
}

// Each resolution tells once how its queries go. The root interface is the main object's own,
// whatever the class binds (every interface derives from it).
TEST(Dictionary, EachAnswerTellsTheWayItsQueriesGo) {
  KelMetaClass* first = Interface(IID_DictFirst, "KelIDictFirst");
  KelMetaClass* second = Interface(IID_DictSecond, "KelIDictSecond");
  const IID IID_DictThird = {0xd1c70004, 1, 1, {9, 8, 7, 6, 5, 4, 3, 2}};
  KelMetaClass* third = Interface(IID_DictThird, "KelIDictThird");
  KelMetaClass* cls = Class("DictWaysClass", KelBaseUnknown::MetaObject());
  // The same kind of binding leads to two ways: KelItselfCreator gives Itself, and any other
  // creator here gives Creator. The third binding uses that same other creator, but its kind makes
  // it a Tie.
  KelFillDictionary::Register(cls, first, &KelItselfCreator, nullptr, KelBinding_Self);
  KelFillDictionary::Register(cls, second, &FromBase, nullptr, KelBinding_Self);
  KelFillDictionary::Register(cls, third, &FromBase, nullptr, KelBinding_Tie);
  const struct {
    const IID* iid;
    KelAnswerWay way;
  } cases[] = {
      {&IID_DictFirst, KelAnswerWay::Itself},    {&IID_DictSecond, KelAnswerWay::Creator},
      {&IID_DictThird, KelAnswerWay::Tie},       {&IID_DictUnbound, KelAnswerWay::Declines},
      {&IID_KelBaseUnknown, KelAnswerWay::Root},
  };
  for (int pass = 0; pass < 2; ++pass)  // resolved, then read back
    for (const auto& each : cases) {
      const KelClassAnswer& answer = KelDictionary::Answer(cls, *each.iid);
      EXPECT_EQ(answer.way, each.way) << each.iid->Data1 << " pass " << pass;
      // The creator must be null for exactly the two ways that need none, Declines and Root, and
      // set for the other three.
      EXPECT_EQ(answer.resolution.creator == nullptr,
                each.way == KelAnswerWay::Declines || each.way == KelAnswerWay::Root);
    }
}

}  // namespace
