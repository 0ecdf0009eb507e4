// KelNodeShownInstance: the instance a child node of a controller's tree shows. A node whose
// element is the library's own node extension keeps it in its main object, which is read
// directly; so is the main object of a node that the controller registers for that instance; any
// other node is asked through its KelINavigElement. A children update asks it for every child,
// and the children of one node are nearly always of one class: the answer for the last class met
// is kept.
//
//   KelNodeShownInstance shown(controller);
//   for (each child node) if (KelNavigInstance* instance = shown.Of(childNode)) key = instance->GetReferenceImpl();
#ifndef KelNodeShownInstance_H
#define KelNodeShownInstance_H

#include "KelBaseUnknown.h"

class KelMetaClass;
class KelNavigController;
class KelNavigInstance;

class KelNodeShownInstance {
 public:
  explicit KelNodeShownInstance(KelNavigController& controller) : _controller(controller) {}
  KelNavigInstance* Of(KelBaseUnknown* childNode);

 private:
  // Whether objects of `mainClass` answer KelINavigElement with the library's node extension.
  bool AnswersWithLibraryNode(KelMetaClass* mainClass);

  KelNavigController& _controller;
  KelMetaClass* _lastClass = nullptr;
  bool _lastAnswersWithLibraryNode = false;
};

#endif
