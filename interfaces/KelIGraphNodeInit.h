// KelIGraphNodeInit: optional on a new view node; called once before the node is registered.
#ifndef KelIGraphNodeInit_H
#define KelIGraphNodeInit_H

#include "KelArxInterfaceIds.h"
#include "KelVar.h"

class KelNavigInstance;

class KelIGraphNodeInit : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelIGraphNodeInit)
 public:
  // Called once on a new node, before it is registered and added to the view.
  virtual void InitGraphNode(KelNavigInstance* instance) = 0;
};
using KelIGraphNodeInit_var = KelVar<KelIGraphNodeInit>;

#endif
