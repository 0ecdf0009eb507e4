/*
 * Finds the instance a child node shows, reading it directly from the adaptor's data where the
 * node's class permits and otherwise asking the controller or the element interface. Both methods
 * rely on AnswersWithLibraryNode for that decision.
 */
#include "KelNodeShownInstance.h"

#include "KelArxAdaptorOf.h"
#include "KelArxAnswersItself.h"
#include "KelINavigElement.h"
#include "KelNavigController.h"
#include "KelNodeExtension.h"

KelNavigInstance* KelNodeShownInstance::Of(KelBaseUnknown* childNode) {
  KelBaseUnknown* main = childNode->GetImpl(0);
  if (KelNavigAdaptor* adaptor = KelArxAdaptorOf(main)) {
    auto* candidate = static_cast<KelNavigInstance*>(adaptor->GetData());
    if (AnswersWithLibraryNode(main->GetMetaObject())) return candidate;
    // For other classes the data counts only if the controller maps it back to this same node;
    // failing that, the interface is asked.
    if (candidate && _controller.GetAssociatedElement(candidate) == main) return candidate;
  }
  const KelINavigElement_var element(childNode);
  return element ? element->GetAssociatedInstance() : nullptr;
}

KelNavigInstance* KelNodeShownInstance::OfLibraryNodeFirstMet(KelBaseUnknown* main) {
  if (!main) return nullptr;
  // A view's node is a block adaptor; one an application makes itself may be a plain one.
  const std::type_info& type = typeid(*main);
  // Compares exact types, so a derived class is turned away; the cast and the non-virtual
  // GetMetaObject call below depend on it.
  if (type != typeid(KelNavigBlockAdaptor) && type != typeid(KelNavigAdaptor)) return nullptr;
  auto* adaptor = static_cast<KelNavigAdaptor*>(main);
  KelMetaClass* mainClass = adaptor->KelNavigAdaptor::GetMetaObject();
  if (!AnswersWithLibraryNode(mainClass)) return nullptr;
  // Recorded only after both checks pass, so a rejected node leaves these members unchanged.
  _adaptorType = &typeid(*main);
  _libraryNodeClass = mainClass;
  return static_cast<KelNavigInstance*>(adaptor->GetData());
}

bool KelNodeShownInstance::AnswersWithLibraryNode(KelMetaClass* mainClass) {
  return _lastClass.Of(mainClass, [](KelMetaClass* c) {
    return KelArxClassAnswersWith<TIEKelINavigElement<KelNodeExtension>>(c, KelNodeExtension::MetaObject()) ? 1u : 0u;
  }) != 0;
}
