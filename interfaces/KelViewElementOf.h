// KelViewElementOf<Element, Interface>(pointer): a view's own extension (Element, which answers
// Interface) behind any pointer into the component it extends, or null. The pointer is mostly the
// extension itself: its exact type is compared first, which costs far less than a cast that
// searches the class graph; then the component is asked for Interface. No reference is given.
//
//   MyViewNode* node = KelViewElementOf<MyViewNode, KelIGraphNode>(link->GetChildNode());
//
// KelMakeViewElement makes a view's node or link: a component whose main object stands for a
// class, its Interface with the caller's reference, and the view's own extension behind it. The
// component is one block (KelNavigBlockAdaptor::Make) holding the main object, its record, and the
// extensions of placeable classes that answer Interface and KelINavigElement on the class.
//
//   MyViewNode* node;
//   KelIGraphNode* made = KelMakeViewElement<MyViewNode, KelIGraphNode>(nodeClass, IID_KelIGraphNode, node,
//   "CreateGraphNode",
//       " does not answer KelIGraphNode with my view's node", kSource, __LINE__);
#ifndef KelViewElementOf_H
#define KelViewElementOf_H

#include <string>
#include <typeinfo>

#include "KelErrorReport.h"
#include "KelMetaClass.h"
#include "KelNavigAdaptor.h"
#include "KelVar.h"

// The view's own extension behind any pointer into its component, or null (see above).
template <class Element, class Interface>
Element* KelViewElementOf(KelBaseUnknown* element) {
  if (!element) return nullptr;
  if (typeid(*element) == typeid(Element)) return static_cast<Element*>(element);
  if (auto* own = dynamic_cast<Element*>(element)) return own;
  KelVar<Interface> answer(element);
  return dynamic_cast<Element*>(answer.get());
}

// Lets go of a made component whose class is bound to another extension, with the check failure
// "<operation>: class <name><refusal>" at `source`/`line`.
inline void KelRefuseViewElement(KelBaseUnknown* component, KelBaseUnknown* made, KelMetaClass* standsFor,
                                 const char* operation, const char* refusal, const char* source, int line) {
  if (made) made->Release();
  component->Release();
  const std::string text = std::string(operation) + ": class " + standsFor->GetName() + refusal;
  KelSysCheckFailureSimple(text.c_str(), source, line);
}

// A new component standing for `standsFor`, as its Interface (identifier `iid`) with the caller's
// reference (the main object's first reference is the view's), and `element` its view's own
// extension. When the class is bound to another extension, nothing is kept, the check failure is
// reported (KelRefuseViewElement), and the result and `element` are null.
template <class Element, class Interface>
Interface* KelMakeViewElement(KelMetaClass* standsFor, const IID& iid, Element*& element, const char* operation,
                              const char* refusal, const char* source, int line) {
  KelBaseUnknown* component = KelNavigBlockAdaptor::Make(standsFor, iid);
  auto* made = static_cast<Interface*>(KelQueryInterface(component, iid));
  element = KelViewElementOf<Element, Interface>(made);
  if (element) return made;
  KelRefuseViewElement(component, made, standsFor, operation, refusal, source, line);
  return nullptr;
}

#endif
