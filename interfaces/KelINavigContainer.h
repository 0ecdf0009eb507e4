// KelINavigContainer: the root level of one tree; adds root management to the element operations.
// TIEKelINavigContainer<T> exposes an extension class T through it (and so through KelINavigElement).
#ifndef KelINavigContainer_H
#define KelINavigContainer_H

#include "KelINavigElement.h"

class KelINavigContainer : public KelINavigElement {
  KEL_DECLARE_INTERFACE(KelINavigContainer)
 public:
  // Adds a model object as a root (its nodes are made), takes one root's nodes out, takes them all out.
  virtual void AddRoot(const KelBaseUnknown_var& object) = 0;
  virtual void RemoveRoot(const KelBaseUnknown_var& object) = 0;
  virtual void RemoveAllRoots() = 0;
  // The roots' model objects, or null when there is none; the caller deletes the list.
  virtual KelListValKelBaseUnknown_var* GetAllRoots() = 0;
  virtual void SetController(const KelNavigController* controller) = 0;
  virtual void UpdateAll() = 0;
};
using KelINavigContainer_var = KelVar<KelINavigContainer>;

template <class T>
class TIEKelINavigContainer : public TIEKelINavigElement<T, KelTie<KelINavigContainer, T>> {
 public:
  using TIEKelINavigElement<T, KelTie<KelINavigContainer, T>>::TIEKelINavigElement;
  void AddRoot(const KelBaseUnknown_var& object) override { this->Impl()->AddRoot(object); }
  void RemoveRoot(const KelBaseUnknown_var& object) override { this->Impl()->RemoveRoot(object); }
  void RemoveAllRoots() override { this->Impl()->RemoveAllRoots(); }
  KelListValKelBaseUnknown_var* GetAllRoots() override { return this->Impl()->GetAllRoots(); }
  void SetController(const KelNavigController* controller) override { this->Impl()->SetController(controller); }
  void UpdateAll() override { this->Impl()->UpdateAll(); }
};

#endif
