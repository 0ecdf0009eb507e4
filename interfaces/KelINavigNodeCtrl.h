// KelINavigNodeCtrl: node control on node elements: expand, collapse, instance, expansion mode.
#ifndef KelINavigNodeCtrl_H
#define KelINavigNodeCtrl_H

#include "KelArxInterfaceIds.h"
#include "KelTie.h"
#include "KelVar.h"

class KelNavigInstance;

class KelINavigNodeCtrl : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelINavigNodeCtrl)
 public:
  // When a node shows its expand activator and whether its children are looked for.
  enum ExpansionMode { NotExpandable = 0, AlwaysExpandable = 1, ExpandableIfChildren = 2 };

  // Expands to `levels` below, collapses, sets the node's instance (not counted), tells its expansion mode.
  virtual void Dereference(int levels) = 0;
  virtual void Undereference() = 0;
  virtual void PutAssociatedInstance(KelNavigInstance* instance) = 0;
  virtual void GetExpansionMode(ExpansionMode& mode) const = 0;
};
using KelINavigNodeCtrl_var = KelVar<KelINavigNodeCtrl>;

// TIEKelINavigNodeCtrl<T>: answers KelINavigNodeCtrl by forwarding to T's operations of the same names.
template <class T>
class TIEKelINavigNodeCtrl : public KelTie<KelINavigNodeCtrl, T> {
 public:
  using KelTie<KelINavigNodeCtrl, T>::KelTie;
  void Dereference(int levels) override { this->Impl()->Dereference(levels); }
  void Undereference() override { this->Impl()->Undereference(); }
  void PutAssociatedInstance(KelNavigInstance* instance) override { this->Impl()->PutAssociatedInstance(instance); }
  void GetExpansionMode(KelINavigNodeCtrl::ExpansionMode& mode) const override { this->Impl()->GetExpansionMode(mode); }
};

#endif
