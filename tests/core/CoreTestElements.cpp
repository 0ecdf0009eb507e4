/*
 * Supplies the controller tests with notification classes and with elements, a container and a
 * life cycle object that write the calls they get to a journal. The last three are extensions: a
 * KelNavigAdaptor of a view class is created, and querying an interface on it brings the extension
 * into being through bindings made beforehand. A second navigation interface for model objects is
 * bound separately, and the container can hand an interface identifier to its controller.
 */
#include "CoreTestElements.h"

#include "KelDictionary.h"
#include "KelINavigateObject.h"
#include "KelNavigController.h"

#define CORE_NOTIFICATION_IMPL(Name) \
  KEL_IMPLEMENT_CLASS(Name, KelGREvent, KelTypeOfClass_Implementation, "KelNull", "CoreTests")
CORE_NOTIFICATION_IMPL(CoreSelectEvent)
CORE_NOTIFICATION_IMPL(CoreExtSelectEvent)
CORE_NOTIFICATION_IMPL(CoreActionEvent)
CORE_NOTIFICATION_IMPL(CoreExpandEvent)
CORE_NOTIFICATION_IMPL(CoreDeleteEvent)
CORE_NOTIFICATION_IMPL(CoreEditEvent)
CORE_NOTIFICATION_IMPL(CoreMethodsEvent)
CORE_NOTIFICATION_IMPL(CoreOtherEvent)
#undef CORE_NOTIFICATION_IMPL

KEL_IMPLEMENT_CLASS(CoreTestElement, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "CoreTests")
KEL_IMPLEMENT_CLASS(CoreSwappedElement, CoreTestElement, KelTypeOfClass_DataExtension, "KelNull", "CoreTests")
KEL_IMPLEMENT_CLASS(CoreTestContainer, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "CoreTests")
KEL_IMPLEMENT_CLASS(CoreTestLifeCycle, LifeCycleObject, KelTypeOfClass_DataExtension, "KelNull", "CoreTests")

namespace {

KelMetaClass* ViewClass(const char* name) {
  return RetrieveMetaObject(name, KelTypeOfClass_Implementation, KelNavigAdaptor::MetaObject(), "KelNull", "CoreTests",
                            sizeof(KelNavigAdaptor));
}

// Binds the test extensions to their view classes once per process.
void BindOnce() {
  // The static is set on the first call, so later calls register nothing twice.
  static const bool bound = [] {
    KelBindSelf<CoreTestElement, KelINavigElementEvents>();
    KelBindTie<TIEKelINavigElement<CoreTestElement>>();
    KelFillDictionary::RegisterExtension("CoreTestNode", CoreTestElement::MetaObject());
    KelBindSelf<CoreSwappedElement, KelINavigElementEvents>();
    KelBindTie<TIEKelINavigElement<CoreSwappedElement>>();
    KelFillDictionary::RegisterExtension("CoreSwappedNode", CoreSwappedElement::MetaObject());
    KelBindTie<TIEKelINavigContainer<CoreTestContainer>>();
    KelFillDictionary::RegisterExtension("CoreTestView", CoreTestContainer::MetaObject());
    KelBindSelf<CoreTestLifeCycle, LifeCycleObject>();
    // CoreTestView carries two extensions, and Dispose relies on this to get from the life cycle
    // object to the container.
    KelFillDictionary::RegisterExtension("CoreTestView", CoreTestLifeCycle::MetaObject());
    return true;
  }();
  (void)bound;
}

// The bindings come first, as the query finds the extension through them. The query holds a
// reference of its own and drops it on return, so the caller is left with one to release.
// GetImpl(1) gives the extension, not the adaptor, hence the cast.
template <class Extension, class Interface>
Extension* MakeComponent(const char* viewClass) {
  BindOnce();
  KelBaseUnknown* main = new KelNavigAdaptor(ViewClass(viewClass));
  KelVar<Interface> query(main);                      // makes the extension
  return static_cast<Extension*>(query->GetImpl(1));  // the creation's reference is the caller's
}

}  // namespace

// With the view class CoreSwappedNode the object is a CoreSwappedElement, which the cast to its
// base CoreTestElement still fits. The journal is not owned and has to outlive the element.
CoreTestElement* CoreTestElement::Make(CoreJournal* journal, const std::string& name, const char* viewClass) {
  auto* element = MakeComponent<CoreTestElement, KelINavigElementEvents>(viewClass);
  element->_journal = journal;
  element->_name = name;
  return element;
}

void CoreTestElement::Update() { Note("Update"); }

void CoreTestElement::Remove(int mode) { Note("Remove(" + std::to_string(mode) + ")"); }

CoreTestContainer* CoreTestContainer::Make(CoreJournal* journal) {
  auto* container = MakeComponent<CoreTestContainer, KelINavigContainer>("CoreTestView");
  container->_journal = journal;
  return container;
}

// Needs a component of the view class CoreTestView, the one that has the container extension. A
// call with 1 is noted as Dispose(1).
void CoreTestLifeCycle::Dispose(int deleteDependants) {
  // The container extension of the same component holds the journal.
  KelINavigContainer_var container(this);
  static_cast<CoreTestContainer*>(container->GetImpl(1))->Journal("Dispose(" + std::to_string(deleteDependants) + ")");
}

// The call is noted, then passed on to the adaptor behind GetImpl(0), so that the mark is really
// set.
void CoreTestContainer::SetMarked(int flag) {
  Note("SetMarked(" + std::to_string(flag) + ")");
  static_cast<KelNavigAdaptor*>(GetImpl(0))->SetMarked(flag);
}

void CoreTestContainer::SetController(const KelNavigController* controller) {
  Note("SetController");
  _controller = controller;
  // The identifier is passed on during this call, so a test has to set navigateIID before it; a
  // later change does not reach the controller from here.
  if (navigateIID) const_cast<KelNavigController*>(controller)->SetNavigateIID(*navigateIID);
}

const IID IID_CoreAlternateNavigation = {0x7e57c0de, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};

// Answers with the single identifier ALT and a null list of children, so a test can tell that this
// navigator was asked.
class CoreAlternateNavigator : public KelINavigateObject {
  KEL_DECLARE_CLASS(CoreAlternateNavigator)
 public:
  static KelBaseUnknown* CreateItself() { return new CoreAlternateNavigator; }
  KelListValKelUnicodeString* GetIdentifiers() override {
    auto* strings = new KelListValKelUnicodeString;
    strings->Append("ALT");
    return strings;
  }
  KelListValKelBaseUnknown_var* GetChildren() override { return nullptr; }
};
KEL_IMPLEMENT_CLASS(CoreAlternateNavigator, KelINavigateObject, KelTypeOfClass_DataExtension, "KelNull", "CoreTests")

void CoreBindAlternateNavigation() {
  // The interface is set up under its identifier, then the class is bound to it and attached to
  // KitModelObject. Being bound under this interface, the navigator is reached by asking a model
  // for IID_CoreAlternateNavigation. Nothing here unbinds it, so later tests in the same process
  // find it too.
  static const bool bound = [] {
    KelMetaClass* alternate = InitMetaObjectItf(IID_CoreAlternateNavigation, KelINavigateObject::MetaObject(),
                                                "CoreAlternateNavigation", "CoreTests");
    InitMetaObjectItfEpilog(alternate, "CoreTests", IID_CoreAlternateNavigation);
    KelFillDictionary::Register(CoreAlternateNavigator::MetaObject(), alternate,
                                &KelSelfCreator<CoreAlternateNavigator, KelINavigateObject>, nullptr, KelBinding_Self);
    KelFillDictionary::RegisterExtension("KitModelObject", CoreAlternateNavigator::MetaObject());
    return true;
  }();
  (void)bound;
}
