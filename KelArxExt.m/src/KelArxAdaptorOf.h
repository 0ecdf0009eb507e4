// The adaptor a component's main object is, or null. The element extensions ask it on every
// operation and the children update for every child: the exact classes, the common case (a view's
// node or link is a block adaptor), are recognised without a search of the class hierarchy.
//
//   if (KelNavigAdaptor* adaptor = KelArxAdaptorOf(node->GetImpl(0))) instance = adaptor->GetData();
#ifndef KelArxAdaptorOf_H
#define KelArxAdaptorOf_H

#include <typeinfo>

#include "KelNavigAdaptor.h"

inline KelNavigAdaptor* KelArxAdaptorOf(KelBaseUnknown* main) {
  if (!main) return nullptr;
  const std::type_info& type = typeid(*main);
  if (type == typeid(KelNavigBlockAdaptor)) return static_cast<KelNavigBlockAdaptor*>(main);
  if (type == typeid(KelNavigAdaptor)) return static_cast<KelNavigAdaptor*>(main);
  return dynamic_cast<KelNavigAdaptor*>(main);
}

#endif
