// KelINavigModify: hooks the application may override on node and link elements.
#ifndef KelINavigModify_H
#define KelINavigModify_H

#include "KelArxInterfaceIds.h"
#include "KelTie.h"
#include "KelUnicodeString.h"
#include "KelVar.h"

class KelNavigInstance;

class KelINavigModify : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelINavigModify)
 public:
  // After an expansion, a collapse, an icon update and a link update (null instance from links).
  virtual void UpdateElem(KelNavigInstance* instance) = 0;
  virtual HRESULT ModifyShortHelp(KelUnicodeString& help) = 0;
  virtual void Select(int mode) = 0;
  virtual int IsSelected() = 0;
};
using KelINavigModify_var = KelVar<KelINavigModify>;

// TIEKelINavigModify<T>: answers KelINavigModify by forwarding to T's operations of the same names.
template <class T>
class TIEKelINavigModify : public KelTie<KelINavigModify, T> {
 public:
  using KelTie<KelINavigModify, T>::KelTie;
  void UpdateElem(KelNavigInstance* instance) override { this->Impl()->UpdateElem(instance); }
  HRESULT ModifyShortHelp(KelUnicodeString& help) override { return this->Impl()->ModifyShortHelp(help); }
  void Select(int mode) override { this->Impl()->Select(mode); }
  int IsSelected() override { return this->Impl()->IsSelected(); }
};

#endif
