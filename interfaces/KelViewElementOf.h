// KelViewElementOf<Element, Interface>(pointer): a view's own extension (Element, which answers
// Interface) behind any pointer into the component it extends, or null. The pointer is mostly the
// extension itself: its exact type is compared first, which costs far less than a cast that
// searches the class graph; then the component is asked for Interface. No reference is given.
//
//   MyViewNode* node = KelViewElementOf<MyViewNode, KelIGraphNode>(link->GetChildNode());
#ifndef KelViewElementOf_H
#define KelViewElementOf_H

#include <typeinfo>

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

#endif
