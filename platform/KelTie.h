// TIE objects: a TIE answers one interface by forwarding each operation to an implementation
// object (usually an extension) of the same component. It has its own count and holds one
// reference on its implementation; the component caches one TIE per interface and forgets it
// when the TIE dies.
//
//   template <class T>
//   class TIEKelIMyItf : public KelTie<KelIMyItf, T> {
//    public:
//     using KelTie<KelIMyItf, T>::KelTie;
//     void DoIt() override { this->Impl()->DoIt(); }
//   };
//   KelBindTie<TIEKelIMyItf<MyExt>>();   // MyExt objects answer KelIMyItf through the TIE
#ifndef KelTie_H
#define KelTie_H

#include "KelBaseUnknown.h"
#include "KelDictionary.h"

// KelTieSupport: what the TIE helpers may do to a runtime object: make it a TIE, link it to its
// implementation.
class KelTieSupport {
 public:
  // Construct: the object becomes a TIE with one reference. Link: it forwards to `implementation`,
  // on which it takes one reference.
  static void Construct(KelBaseUnknown* tie) {
    tie->_role = KelBaseUnknown::Tie;
    tie->_refCount = 1;
  }
  static void Link(KelBaseUnknown* tie, KelBaseUnknown* implementation) {
    tie->_link = implementation;
    implementation->AddRef();
  }
};

// Makes `tie` a TIE object with one reference (its creator's).
inline void Tie_Construct(KelBaseUnknown* tie) { KelTieSupport::Construct(tie); }
// Links the TIE to the object it forwards to, taking one reference on it.
inline void Tie_Link(KelBaseUnknown* tie, KelBaseUnknown* implementation) { KelTieSupport::Link(tie, implementation); }
// A query on a TIE is a query on its component.
inline HRESULT Tie_Query(KelBaseUnknown* tie, const IID& iid, void** out) { return tie->QueryInterface(iid, out); }
inline ULONG Tie_AddRef(KelBaseUnknown* tie) { return tie->AddRef(); }
inline ULONG Tie_Release(KelBaseUnknown* tie) { return tie->Release(); }

template <class Interface, class Implementation>
class KelTie : public Interface {
 public:
  // The interface the TIE answers and the class it forwards to.
  using InterfaceType = Interface;
  using ImplementationType = Implementation;

  // A TIE with one reference (its creator's), holding one on its implementation.
  explicit KelTie(Implementation* implementation) : _implementation(implementation) {
    Tie_Construct(this);
    Tie_Link(this, implementation);
  }
  KelTie(const KelTie&) = delete;
  KelTie& operator=(const KelTie&) = delete;

  // A TIE answers class questions as the object it forwards to.
  KelMetaClass* GetMetaObject() const override { return _implementation->GetMetaObject(); }
  const char* IsA() const override { return _implementation->IsA(); }
  int IsAKindOf(const char* name) const override { return _implementation->IsAKindOf(name); }

  // The TIE class's meta-class, made on first use.
  static KelMetaClass* MetaObject() {
    static KelMetaClass* meta = Tie_InitMetaObject(Interface::ClassId(), Interface::ClassName(),
                                                   Interface::MetaObject(), Implementation::MetaObject(), 7);
    return meta;
  }
  // A short-lived TIE, made and freed on each query that no handle holds, reuses a pooled block.
  static void* operator new(std::size_t size) { return KelObjectPool::AllocateObject(size, MetaObject()); }
  static void operator delete(void* object, std::size_t size) { KelObjectPool::FreeObject(object, size, MetaObject()); }

 protected:
  Implementation* Impl() const { return _implementation; }

 private:
  Implementation* _implementation;
};

// The creator KelBindTie registers: a new TIE over the implementation.
template <class TieClass, class Implementation>
KelBaseUnknown* KelTieCreator(KelBaseUnknown* implementation) {
  return new TieClass(static_cast<Implementation*>(implementation));
}

// Binds the TIE's interface on objects of its implementation class to the TIE.
template <class TieClass>
void KelBindTie() {
  using Implementation = typename TieClass::ImplementationType;
  KelFillDictionary::Register(Implementation::MetaObject(), TieClass::InterfaceType::MetaObject(),
                              &KelTieCreator<TieClass, Implementation>, nullptr, KelBinding_Tie);
}

#endif
