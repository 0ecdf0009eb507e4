// The extension classes' meta-objects and the interfaces their objects answer.
#include <gtest/gtest.h>

#include <ostream>

#include "KelContainerExtension.h"
#include "KelLinkExtension.h"
#include "KelNodeExtension.h"
#include "KelTextView.h"

namespace {

// The two function pointers take static members of the class under test, so one test body can
// serve classes that share no common creation interface.
struct IdentityCase {
  const char* name;
  KelMetaClass* (*meta)();
  KelBaseUnknown* (*create)();
  std::size_t size;
};
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class ExtensionIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(ExtensionIdentity, IsAnExtensionClassOfTheModuleOnTheRootClass) {
  KelMetaClass* meta = GetParam().meta();
  EXPECT_STREQ(meta->GetName(), GetParam().name);
  EXPECT_EQ(meta->GetTypeOfClass(), KelTypeOfClass_DataExtension);
  // Compared as pointers: the base must be the root class's own meta-object, not another one with
  // the same name.
  EXPECT_EQ(meta->GetMetaObjectOfBaseClass(), KelBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->GetLateTypeName(), "KelNull");
  EXPECT_STREQ(meta->GetModuleName(), "Arborix");
  EXPECT_EQ(meta->GetInstanceSize(), GetParam().size);
  // Adopt takes over the reference the new object starts with, so the object is released when this
  // variable goes out of scope.
  KelBaseUnknown_var object = KelBaseUnknown_var::Adopt(GetParam().create());
  EXPECT_STREQ(object->IsA(), GetParam().name);
  EXPECT_TRUE(object->IsAKindOf("KelBaseUnknown"));
  EXPECT_EQ(object->GetMetaObject(), meta);
}

INSTANTIATE_TEST_SUITE_P(Classes, ExtensionIdentity,
                         ::testing::Values(IdentityCase{"KelNodeExtension", &KelNodeExtension::MetaObject,
                                                        &KelNodeExtension::CreateItself, sizeof(KelNodeExtension)},
                                           IdentityCase{"KelLinkExtension", &KelLinkExtension::MetaObject,
                                                        &KelLinkExtension::CreateItself, sizeof(KelLinkExtension)},
                                           IdentityCase{"KelContainerExtension", &KelContainerExtension::MetaObject,
                                                        &KelContainerExtension::CreateItself,
                                                        sizeof(KelContainerExtension)}),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });

TEST(ExtensionInterfaces, TheReferenceViewsComponentsAnswerTheElementInterfaces) {
  {
    // The view and the interface variables live in an inner scope, so that they are gone before
    // the live objects are counted. Without it the check at the end would find the view's own
    // components.
    KelTextView view;
    const KelINavigContainer_var container(view.GetContainer());
    // An ASSERT, because the lines below call through this pointer and a null one must end the
    // test here.
    ASSERT_TRUE(container);
    EXPECT_TRUE(KelINavigElement_var(view.GetContainer()));  // through the container's base interface
    EXPECT_NE(dynamic_cast<KelContainerExtension*>(container->GetImpl(1)), nullptr);
    // No controller is made for this view and no root is added, so the container has neither a
    // father nor an instance to name.
    EXPECT_EQ(container->GetFatherContainer(), nullptr);
    EXPECT_EQ(container->GetAssociatedInstance(), nullptr);
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

}  // namespace
