// What an operation learns of a class is asked again for another class and after a registration,
// so a binding an application adds between two expansions is seen by the second.
#include <gtest/gtest.h>

#include "KelArxLastClass.h"
#include "KelBaseUnknown.h"
#include "KelDictionary.h"

namespace {

const IID IID_LastClassProbe = {0x1a57c1a5, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};

KelBaseUnknown* Answering(KelBaseUnknown*) { return nullptr; }  // compared, never called

KelMetaClass* Class(const char* name) {
  return RetrieveMetaObject(name, KelTypeOfClass_Implementation, KelBaseUnknown::MetaObject(), "KelNull",
                            "LastClassTests", 16);
}

TEST(LastClass, LearnsOncePerClassAndAgainAfterARegistration) {
  KelMetaClass* probe =
      InitMetaObjectItf(IID_LastClassProbe, KelBaseUnknown::MetaObject(), "KelILastClassProbe", "LastClassTests");
  InitMetaObjectItfEpilog(probe, "LastClassTests", IID_LastClassProbe);
  KelMetaClass* first = Class("LastClassFirst");
  KelMetaClass* second = Class("LastClassSecond");
  int learnt = 0;
  const auto answers = [&learnt](KelMetaClass* mainClass) -> unsigned {
    ++learnt;
    return KelDictionary::Get().Resolve(mainClass, IID_LastClassProbe).creator ? 1 : 0;
  };
  KelArxLastClass last;
  EXPECT_EQ(last.Of(first, answers), 0u);
  EXPECT_EQ(last.Of(first, answers), 0u);
  EXPECT_EQ(learnt, 1);
  EXPECT_EQ(last.Of(second, answers), 0u);
  EXPECT_EQ(learnt, 2);
  KelFillDictionary::Register(second, probe, &Answering, nullptr, KelBinding_Self);
  EXPECT_EQ(last.Of(second, answers), 1u);
  EXPECT_EQ(learnt, 3);
  EXPECT_EQ(last.Of(second, answers), 1u);
  EXPECT_EQ(learnt, 3);
}

}  // namespace
