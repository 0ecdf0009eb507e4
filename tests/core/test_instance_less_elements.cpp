// Which elements the controller takes as never having an instance: the declared bindings of
// KelINavigElement, told from the element's class without making anything, and kept per class
// only until the dictionary or the declarations change.
#include <gtest/gtest.h>

#include "KelDictionary.h"
#include "KelINavigElement.h"
#include "KelNavigAdaptor.h"
#include "KelNavigInstanceLessElements.h"
#include "KelVar.h"

namespace {

// Never called: the answer comes from the binding, not from an element made through it.
KelBaseUnknown* UnusedCreator(KelBaseUnknown*) { return nullptr; }
KelBaseUnknown* OtherUnusedCreator(KelBaseUnknown*) { return nullptr; }

KelMetaClass* TestClass(const char* name, KelMetaClass* base, int type) {
  return RetrieveMetaObject(name, type, base, "KelNull", "CoreTests", sizeof(KelNavigAdaptor));
}

TEST(InstanceLessElements, TheAnswerFollowsDeclarationsAndBindingsMadeAfterItWasFirstGiven) {
  KelMetaClass* viewClass =
      TestClass("CoreInstanceLessView", KelNavigAdaptor::MetaObject(), KelTypeOfClass_Implementation);
  KelMetaClass* extension = TestClass("CoreInstanceLessExtension", nullptr, KelTypeOfClass_DataExtension);
  const KelBaseUnknown_var element = KelMake<KelNavigAdaptor>(viewClass);
  EXPECT_FALSE(KelNavigInstanceLessElements::Includes(element.get())) << "no binding yet";

  KelFillDictionary::Register(extension, KelINavigElement::MetaObject(), &UnusedCreator, nullptr, KelBinding_Tie);
  KelFillDictionary::RegisterExtension("CoreInstanceLessView", extension);
  EXPECT_FALSE(KelNavigInstanceLessElements::Includes(element.get())) << "bound, not declared";

  const std::uint64_t before = KelNavigInstanceLessElements::Declarations();
  KelNavigInstanceLessElements::Declare(&OtherUnusedCreator, extension);
  EXPECT_FALSE(KelNavigInstanceLessElements::Includes(element.get())) << "another creator was declared";
  KelNavigInstanceLessElements::Declare(&UnusedCreator, extension);
  EXPECT_TRUE(KelNavigInstanceLessElements::Includes(element.get()));
  EXPECT_EQ(KelNavigInstanceLessElements::Declarations(), before + 2);
  KelNavigInstanceLessElements::Declare(&UnusedCreator, extension);
  EXPECT_EQ(KelNavigInstanceLessElements::Declarations(), before + 2) << "a repeated declaration counts once";

  // A binding of the view class's own, registered later, answers instead of the declared one.
  KelFillDictionary::Register(viewClass, KelINavigElement::MetaObject(), &OtherUnusedCreator, nullptr, KelBinding_Tie);
  EXPECT_FALSE(KelNavigInstanceLessElements::Includes(element.get()));
}

}  // namespace
