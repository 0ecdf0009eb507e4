// What the core and the redraw object ask of a node element's implementation. The node
// extension lives in a layer above the core, so the core reaches it through this face:
//
//   if (KelArxNodeRefresh* node = KelArxNodeRefresh::Of(element->GetImpl(1))) {
//     node->UpdateText();
//     node->UpdateIcon();
//   }
#ifndef KelArxNodeRefresh_H
#define KelArxNodeRefresh_H

class KelBaseUnknown;
class KelNavigController;
class KelNavigInstance;

class KelArxNodeRefresh {
 public:
  // The node face of an element's implementation (GetImpl(1)), or null when it is none.
  static KelArxNodeRefresh* Of(KelBaseUnknown* implementation);

  // The marked flag after the text was set; 0 when nothing was done.
  virtual int UpdateText() = 0;
  // 1 when the icon update marked the element, else 0.
  virtual int UpdateIcon() = 0;
  // Brings the node's children in step with its model object; nonzero when anything changed.
  virtual int UpdateChildren() = 0;
  virtual KelNavigInstance* GetAssociatedInstance() = 0;
  virtual KelNavigController* GetController() = 0;

 protected:
  KelArxNodeRefresh() = default;
  KelArxNodeRefresh(const KelArxNodeRefresh&) = default;
  KelArxNodeRefresh& operator=(const KelArxNodeRefresh&) = default;
  ~KelArxNodeRefresh() = default;
};

#endif
