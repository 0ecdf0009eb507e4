// KelIGraphLink: the link from a father node to a child node of the view.
#ifndef KelIGraphLink_H
#define KelIGraphLink_H

#include "KelArxInterfaceIds.h"
#include "KelVar.h"

class KelIGraphLink : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelIGraphLink)
 public:
  virtual KelBaseUnknown* GetFatherNode() = 0;  // the father node's component, one reference, or null
  virtual KelBaseUnknown* GetChildNode() = 0;   // the child node's component, one reference, or null
  virtual int GetPositionInFather() = 0;        // 1-based position among the father's child links, 0 when detached
  // Shows the link selected with the selection mode (0: not selected); nonzero when it is.
  virtual void Select(int mode) = 0;
  virtual int IsSelected() = 0;
};
using KelIGraphLink_var = KelVar<KelIGraphLink>;

#endif
