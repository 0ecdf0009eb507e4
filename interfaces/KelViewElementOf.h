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
//
// A view that makes many keeps a KelNavigBlockMaker per class and passes it instead of the class
// and the identifier.
#ifndef KelViewElementOf_H
#define KelViewElementOf_H

#include <string>
#include <typeinfo>

#include "KelErrorReport.h"
#include "KelMetaClass.h"
#include "KelNavigAdaptor.h"
#include "KelVar.h"

// What KelViewElementOf does when the pointer is not the extension itself.
template <class Element, class Interface>
Element* KelViewElementBehind(KelBaseUnknown* element) {
  if (auto* own = dynamic_cast<Element*>(element)) return own;
  KelVar<Interface> answer(element);
  return dynamic_cast<Element*>(answer.get());
}

// The view's own extension behind any pointer into its component, or null (see above).
template <class Element, class Interface>
inline Element* KelViewElementOf(KelBaseUnknown* element) {
  if (!element) return nullptr;
  if (typeid(*element) == typeid(Element)) return static_cast<Element*>(element);
  return KelViewElementBehind<Element, Interface>(element);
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

// The made `component` as its Interface (the `answer` to its query, with the caller's reference)
// and `element` its view's own extension; or, when another extension answers, nothing kept, the
// check failure reported (KelRefuseViewElement), and the result and `element` null.
template <class Element, class Interface>
Interface* KelTakeViewElement(KelBaseUnknown* component, KelBaseUnknown* answer, KelMetaClass* standsFor,
                              Element*& element, const char* operation, const char* refusal, const char* source,
                              int line) {
  auto* made = static_cast<Interface*>(answer);
  element = KelViewElementOf<Element, Interface>(made);
  if (element) return made;
  KelRefuseViewElement(component, made, standsFor, operation, refusal, source, line);
  return nullptr;
}

// A new component standing for `standsFor`, as its Interface (identifier `iid`) with the caller's
// reference (the main object's first reference is the view's), and `element` its view's own
// extension. When the class is bound to another extension, nothing is kept, the check failure is
// reported (KelRefuseViewElement), and the result and `element` are null.
template <class Element, class Interface>
Interface* KelMakeViewElement(KelMetaClass* standsFor, const IID& iid, Element*& element, const char* operation,
                              const char* refusal, const char* source, int line) {
  KelBaseUnknown* answer = nullptr;
  KelBaseUnknown* component = KelNavigBlockAdaptor::Make(standsFor, iid, answer);
  return KelTakeViewElement<Element, Interface>(component, answer, standsFor, element, operation, refusal, source,
                                                line);
}

// The same with the maker a view keeps for the class and interface: the way a view makes its
// elements one after the other.
template <class Element, class Interface>
Interface* KelMakeViewElement(KelNavigBlockMaker& maker, Element*& element, const char* operation, const char* refusal,
                              const char* source, int line) {
  KelBaseUnknown* answer = nullptr;
  KelBaseUnknown* component = maker.Make(answer);
  return KelTakeViewElement<Element, Interface>(component, answer, maker.StandsFor(), element, operation, refusal,
                                                source, line);
}

#endif
