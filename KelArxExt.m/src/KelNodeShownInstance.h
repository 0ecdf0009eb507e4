// KelNodeShownInstance: the instance a child node of a controller's tree shows. A node whose
// element is the library's own node extension keeps it in its main object, which is read
// directly; so is the main object of a node that the controller registers for that instance; any
// other node is asked through its KelINavigElement. A children update asks it for every child,
// and the children of one node are nearly always of one class: the answer for the last class met
// is kept while the dictionary's resolutions stay.
//
// OfLibraryNode tells only the first case, and runs no code outside the library and its runtime
// (no query, no count taken): the children update reads the view's child nodes borrowed through it.
//
//   KelNodeShownInstance shown(controller);
//   for (each child node) if (KelNavigInstance* instance = shown.Of(childNode)) key = instance->GetReferenceImpl();
#ifndef KelNodeShownInstance_H
#define KelNodeShownInstance_H

#include <typeinfo>

#include "KelArxLastClass.h"
#include "KelBaseUnknown.h"
#include "KelNavigAdaptor.h"

class KelMetaClass;
class KelNavigController;
class KelNavigInstance;

class KelNodeShownInstance {
 public:
  explicit KelNodeShownInstance(KelNavigController& controller) : _controller(controller) {}
  KelNavigInstance* Of(KelBaseUnknown* childNode);
  // The instance of a node whose main object `main` is exactly the library's adaptor on a class
  // answered by the library's node extension; null for any other (Of tells those). The class met
  // last is told by two comparisons.
  KelNavigInstance* OfLibraryNode(KelBaseUnknown* main) {
    if (main && &typeid(*main) == _adaptorType) {
      auto* adaptor = static_cast<KelNavigAdaptor*>(main);
      if (adaptor->KelNavigAdaptor::GetMetaObject() == _libraryNodeClass)
        return static_cast<KelNavigInstance*>(adaptor->GetData());
    }
    return OfLibraryNodeFirstMet(main);
  }

 private:
  // Whether objects of `mainClass` answer KelINavigElement with the library's node extension.
  bool AnswersWithLibraryNode(KelMetaClass* mainClass);
  // OfLibraryNode for a class other than the one met last; keeps it when it is the library's node.
  KelNavigInstance* OfLibraryNodeFirstMet(KelBaseUnknown* main);

  KelNavigController& _controller;
  KelArxLastClass _lastClass;
  // The adaptor's type and the class it stands for of the last library node met: an instance
  // learns them anew, and the children update asks OfLibraryNode before anything outside the
  // library runs, so no registration can have changed what that class answers.
  const std::type_info* _adaptorType = nullptr;
  KelMetaClass* _libraryNodeClass = nullptr;
};

#endif
