// The library's interfaces as the runtime sees them once the library is loaded.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "KelDictionary.h"
#include "KelGREvent.h"
#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelIGraphNodeInit.h"
#include "KelINavigContainer.h"
#include "KelINavigElement.h"
#include "KelINavigElementEvents.h"
#include "KelINavigModify.h"
#include "KelINavigNodeCtrl.h"
#include "KelINavigateFilter.h"
#include "KelINavigateObject.h"
#include "KelINavigateObject2.h"
#include "KelIRedrawEvent.h"
#include "KelNavigAdaptor.h"
#include "KitElementOperations.h"

// C linkage leaves the parameter and return types out of the symbol name, so a change to the
// library's definition must be repeated here by hand.
extern "C" int KelArborixModuleIdentity();

// A container element that binds only KelINavigContainer still answers KelINavigElement.
class RegistrationTestContainer : public KelBaseUnknown, public KitContainerOperations {
  KEL_DECLARE_CLASS(RegistrationTestContainer)
 public:
  static KelBaseUnknown* CreateItself() { return new RegistrationTestContainer; }
  // These hide the inherited empty operations rather than override them, because the kit's
  // operations are not virtual. The TIE is instantiated on this class, so its calls land here; a
  // call through a KitContainerOperations pointer would do nothing.
  void Update() { ++updates; }
  void SetMarked(int flag) { marked = flag; }
  int GetMarked() { return marked; }
  int updates = 0;
  int marked = 0;
};
KEL_IMPLEMENT_CLASS(RegistrationTestContainer, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "Tests")

namespace {

// Expected registration of one interface. It holds addresses only, so building the table during
// static initialization neither reads an identifier nor calls MetaObject; the tests do both later.
struct InterfaceRow {
  const char* name;
  const IID* id;
  const IID& (*classId)();
  KelMetaClass* (*metaObject)();
  const char* baseName;
};

// ROW(KelINavigContainer, KelINavigElement) gives the name "KelINavigContainer",
// &IID_KelINavigContainer, the class's two functions and the base name "KelINavigElement". One
// token makes both the string and the symbols, so they cannot disagree.
#define ROW(Interface, Base) \
  { #Interface, &IID_##Interface, &Interface::ClassId, &Interface::MetaObject, #Base }
// Adding a row also changes the count of 14 that the first test expects.
const std::vector<InterfaceRow> kInterfaces = {
    ROW(KelIGraphContainer, KelBaseUnknown),  ROW(KelIGraphFactory, GenericFactory),
    ROW(KelIGraphLink, KelBaseUnknown),       ROW(KelIGraphNode, KelBaseUnknown),
    ROW(KelIGraphNodeInit, KelBaseUnknown),   ROW(KelINavigContainer, KelINavigElement),
    ROW(KelINavigElement, KelBaseUnknown),    ROW(KelINavigElementEvents, KelInterfaceEvents),
    ROW(KelINavigModify, KelBaseUnknown),     ROW(KelINavigNodeCtrl, KelBaseUnknown),
    ROW(KelINavigateFilter, KelBaseUnknown),  ROW(KelINavigateObject, KelBaseUnknown),
    ROW(KelINavigateObject2, KelBaseUnknown), ROW(KelIRedrawEvent, KelInterfaceEvents),
};
#undef ROW

TEST(Registration, FourteenDistinctIdentifiersEachTheInterfacesClassId) {
  std::set<std::vector<unsigned char>> distinct;
  for (const InterfaceRow& row : kInterfaces) {
    EXPECT_EQ(row.classId(), *row.id) << row.name;
    // The raw bytes give the set an ordering to work with; two interfaces sharing an identifier
    // would collapse into one entry and leave 13.
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.id);
    distinct.insert(std::vector<unsigned char>(bytes, bytes + sizeof(IID)));
  }
  EXPECT_EQ(distinct.size(), 14u);
}

TEST(Registration, TheModuleRegisteredEveryInterfaceByNameWithItsBase) {
  for (const InterfaceRow& row : kInterfaces) {
    // The module's table ran at load: each name and identifier is known to the runtime.
    KelMetaClass* meta = QueryMetaObject(row.name);
    // An assertion rather than an expectation, since the lines below dereference meta. Lookup by
    // name, by function and by identifier must all give the same object.
    ASSERT_NE(meta, nullptr) << row.name;
    EXPECT_EQ(meta, row.metaObject()) << row.name;
    EXPECT_EQ(QueryMetaObjectOfInterface(*row.id), meta) << row.name;
    EXPECT_STREQ(meta->GetName(), row.name);
    EXPECT_STREQ(meta->GetModuleName(), "Arborix") << row.name;
    ASSERT_NE(meta->GetMetaObjectOfBaseClass(), nullptr) << row.name;
    EXPECT_STREQ(meta->GetMetaObjectOfBaseClass()->GetName(), row.baseName) << row.name;
  }
  EXPECT_STREQ(KelINavigContainer::ClassName(), "KelINavigContainer");
  EXPECT_EQ(KelArborixModuleIdentity(), 1);
}

TEST(Registration, ENavigateObject2AnswersNotImplementedAndLeavesTheByte) {
  class Model : public KelENavigateObject2 {};
  Model model;
  // 255 is neither 0 nor 1, so a write of either answer would show.
  unsigned char answer = 255;
  EXPECT_EQ(model.HasChildren(answer), static_cast<HRESULT>(0x80004001u));
  EXPECT_EQ(answer, 255);
}

TEST(Registration, AQueryForTheBaseInterfaceIsAnsweredByTheDerivedBinding) {
  // Only KelINavigContainer is bound for the test class. The extension is then attached by name to
  // a class made for this test, and the adaptor created from that class is what gets queried.
  KelBindTie<TIEKelINavigContainer<RegistrationTestContainer>>();
  KelMetaClass* viewContainerClass = RetrieveMetaObject("RegistrationTestViewContainer", KelTypeOfClass_Implementation,
                                                        KelNavigAdaptor::MetaObject(), "KelNull", "Tests", 0);
  KelFillDictionary::RegisterExtension("RegistrationTestViewContainer", RegistrationTestContainer::MetaObject());
  {
    // The block ends the handles' lifetimes before the leak check after it; references still held
    // there would count as live objects.
    KelBaseUnknown_var view = KelMake<KelNavigAdaptor>(viewContainerClass);
    KelINavigElement_var element(view.get());
    ASSERT_TRUE(element);
    element->Update();
    element->SetMarked(1);
    KelINavigContainer_var container(view.get());
    ASSERT_TRUE(container);
    // The mark was set through the element handle and is read through the container handle, which
    // shows that both reach the same extension object.
    EXPECT_EQ(container->GetMarked(), 1);
    EXPECT_EQ(static_cast<RegistrationTestContainer*>(container->GetImpl(1))->updates, 1);
    EXPECT_EQ(container->GetFatherContainer(), nullptr);
    EXPECT_EQ(container->GetAssociatedInstance(), nullptr);
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty());
}

TEST(Adaptor, AnswersAsTheClassItStandsForAndCarriesDataAndMark) {
  KelMetaClass* nodeClass = RetrieveMetaObject("AdaptorTestNode", KelTypeOfClass_Implementation,
                                               KelNavigAdaptor::MetaObject(), "KelNull", "Tests", 0);
  // Held as a raw pointer with no handle, so the Release at the end must drop the reference it was
  // created with, or the leak check fails.
  auto* adaptor = new KelNavigAdaptor(nodeClass);
  EXPECT_STREQ(adaptor->IsA(), "AdaptorTestNode");
  EXPECT_EQ(adaptor->GetMetaObject(), nodeClass);
  EXPECT_TRUE(adaptor->IsAKindOf("KelNavigAdaptor"));
  EXPECT_TRUE(adaptor->IsAKindOf("KelEventSubscriber"));
  EXPECT_FALSE(adaptor->IsAKindOf("KelGREvent"));
  EXPECT_EQ(adaptor->GetData(), nullptr);
  EXPECT_EQ(adaptor->GetMarked(), 0);
  int data = 0;
  adaptor->SetData(&data);
  adaptor->SetMarked(1);
  EXPECT_EQ(adaptor->GetData(), &data);
  EXPECT_EQ(adaptor->GetMarked(), 1);
  EXPECT_STREQ(KelNavigAdaptor::ClassName(), "KelNavigAdaptor");
  EXPECT_EQ(KelNavigAdaptor::MetaObject()->GetTypeOfClass(), 1);
  EXPECT_EQ(KelNavigAdaptor::MetaObject()->GetMetaObjectOfBaseClass(), KelEventSubscriber::MetaObject());
  EXPECT_EQ(QueryDictionary("KelNavigAdaptor", "MetaObject"), KelNavigAdaptor::MetaObject());
  EXPECT_EQ(KelNavigAdaptor::CreateItself(), nullptr);
  adaptor->Release();
  EXPECT_TRUE(KelLiveObjectClasses().empty());
}

TEST(GREvent, IsANotificationClassOfTheModule) {
  KelGREvent event;
  EXPECT_STREQ(event.IsA(), "KelGREvent");
  EXPECT_TRUE(event.IsAKindOf("KelNotification"));
  EXPECT_STREQ(KelGREvent::MetaObject()->GetModuleName(), "Arborix");
  EXPECT_EQ(KelGREvent::MetaObject()->GetTypeOfClass(), 1);
  EXPECT_EQ(KelGREvent::CreateItself(), nullptr);
}

}  // namespace
