// KelINavigElement: the navigation behaviour of one node, link or container of the view.
// TIEKelINavigElement<T> exposes an extension class T through this interface.
#ifndef KelINavigElement_H
#define KelINavigElement_H

#include "KelArxInterfaceIds.h"
#include "KelTie.h"
#include "KelVar.h"

class KelINavigContainer;
class KelNavigController;
class KelNavigInstance;

class KelINavigElement : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelINavigElement)
 public:
  // The view's events on the element: select, extended select, action, expand, method (Process... hooks).
  virtual void ProcessAfterSelect() = 0;
  virtual void ProcessAfterExtSelect() = 0;
  virtual void ProcessAfterAction() = 0;
  virtual void ProcessAfterExpand() = 0;
  virtual void ProcessAfterMethod() = 0;
  // The navigation container of the view that holds the element, with one reference; null for containers.
  virtual KelINavigContainer* GetFatherContainer() = 0;
  virtual void Update() = 0;
  // No reference; null when the element is not attached to a controller.
  virtual const KelNavigController* GetController() = 0;
  // No reference; null for links and containers.
  virtual KelNavigInstance* GetAssociatedInstance() = 0;
  virtual void Remove(int mode) = 0;
  virtual void SetMarked(int flag) = 0;
  virtual int GetMarked() = 0;
};
using KelINavigElement_var = KelVar<KelINavigElement>;

// Forwards the element operations to T; Base lets a derived interface's TIE reuse this one.
template <class T, class Base = KelTie<KelINavigElement, T>>
class TIEKelINavigElement : public Base {
 public:
  using Base::Base;
  void ProcessAfterSelect() override { this->Impl()->ProcessAfterSelect(); }
  void ProcessAfterExtSelect() override { this->Impl()->ProcessAfterExtSelect(); }
  void ProcessAfterAction() override { this->Impl()->ProcessAfterAction(); }
  void ProcessAfterExpand() override { this->Impl()->ProcessAfterExpand(); }
  void ProcessAfterMethod() override { this->Impl()->ProcessAfterMethod(); }
  KelINavigContainer* GetFatherContainer() override { return this->Impl()->GetFatherContainer(); }
  void Update() override { this->Impl()->Update(); }
  const KelNavigController* GetController() override { return this->Impl()->GetController(); }
  KelNavigInstance* GetAssociatedInstance() override { return this->Impl()->GetAssociatedInstance(); }
  void Remove(int mode) override { this->Impl()->Remove(mode); }
  void SetMarked(int flag) override { this->Impl()->SetMarked(flag); }
  int GetMarked() override { return this->Impl()->GetMarked(); }
};

#endif
