// KelINavigateObject2: optional on model objects; tells cheaply whether the object has children.
// KelENavigateObject2 is the default adapter: it answers "not implemented".
#ifndef KelINavigateObject2_H
#define KelINavigateObject2_H

#include "KelArxInterfaceIds.h"
#include "KelTie.h"
#include "KelVar.h"

class KelINavigateObject2 : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelINavigateObject2)
 public:
  // The byte is trusted only when the result is exactly 0; nonzero then means "has children".
  virtual HRESULT HasChildren(unsigned char& result) = 0;
};
using KelINavigateObject2_var = KelVar<KelINavigateObject2>;

// Answers KelINavigateObject2 on a model object of class T that has a HasChildren member:
//   KelBindTie<TIEKelINavigateObject2<MyModel>>();
template <class T>
class TIEKelINavigateObject2 : public KelTie<KelINavigateObject2, T> {
 public:
  using KelTie<KelINavigateObject2, T>::KelTie;
  HRESULT HasChildren(unsigned char& result) override { return this->Impl()->HasChildren(result); }
};

class KelENavigateObject2 : public KelINavigateObject2 {
 public:
  KelENavigateObject2() = default;
  KelENavigateObject2(const KelENavigateObject2&) = default;
  KelENavigateObject2(KelENavigateObject2&&) = default;
  KelENavigateObject2& operator=(const KelENavigateObject2&) = default;
  KelENavigateObject2& operator=(KelENavigateObject2&&) = default;
  HRESULT HasChildren(unsigned char& result) override;
};

#endif
