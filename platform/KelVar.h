// KelVar<I>: the smart handle of interface I; it holds one reference.
//
//   KelINavigElement_var element(component);   // explicit: queries the interface (null when unanswered)
//   KelBaseUnknown_var any = element;          // implicit: only for real upcasts
//   element->Update();                         // a null handle raises KelNullHandleError
//   auto owned = KelINavigContainer_var::Adopt(node->GetFatherContainer());  // takes over a returned reference
//
// Handles compare by component identity: a handle on one interface of a component equals a
// handle on another interface of the same component.
#ifndef KelVar_H
#define KelVar_H

#include <cstddef>
#include <type_traits>
#include <utility>

#include "KelBaseUnknown.h"
#include "KelError.h"
#include "KelList.h"

// A new reference on `object`'s interface `iid`, or null. Inline: every handle made by a query
// comes here.
inline KelBaseUnknown* KelQueryInterface(KelBaseUnknown* object, const IID& iid) {
  if (!object) return nullptr;
  void* out = nullptr;
  if (object->QueryInterface(iid, &out) < 0) return nullptr;
  return static_cast<KelBaseUnknown*>(out);
}

template <class I>
class KelVar {
 public:
  KelVar() = default;
  // A null handle; a handle on `pointer` (which takes one reference).
  KelVar(std::nullptr_t) {}
  KelVar(I* pointer) : _p(pointer) {
    if (_p) _p->AddRef();
  }
  template <class U, std::enable_if_t<std::is_base_of<I, U>::value && !std::is_same<I, U>::value, int> = 0>
  KelVar(U* pointer) : KelVar(static_cast<I*>(pointer)) {}
  template <class U, std::enable_if_t<!std::is_base_of<I, U>::value, int> = 0>
  explicit KelVar(U* pointer) : _p(Query(pointer)) {}

  // A copy takes one more reference; a move takes the other's.
  KelVar(const KelVar& other) : KelVar(other._p) {}
  KelVar(KelVar&& other) noexcept : _p(std::exchange(other._p, nullptr)) {}
  template <class U, std::enable_if_t<std::is_base_of<I, U>::value, int> = 0>
  KelVar(const KelVar<U>& other) : KelVar(static_cast<I*>(other.get())) {}
  template <class U, std::enable_if_t<std::is_base_of<I, U>::value && !std::is_same<I, U>::value, int> = 0>
  KelVar(KelVar<U>&& other) noexcept : _p(static_cast<I*>(other.Detach())) {}
  template <class U, std::enable_if_t<!std::is_base_of<I, U>::value, int> = 0>
  explicit KelVar(const KelVar<U>& other) : _p(Query(other.get())) {}

  // Gives the reference back.
  ~KelVar() {
    if (_p) _p->Release();
  }

  // Assignment by swap: assigning over the last reference takes the new one first.
  KelVar& operator=(KelVar other) noexcept {
    std::swap(_p, other._p);
    return *this;
  }

  // Takes over a reference that a function handed out.
  static KelVar Adopt(I* pointer) {
    KelVar handle;
    handle._p = pointer;
    return handle;
  }
  // Gives up the reference without releasing it.
  I* Detach() { return std::exchange(_p, nullptr); }

  // The interface it holds; a null handle used so is the null-handle error (KelNullHandleError).
  I* operator->() const {
    if (!_p) KEL_THROW(KelNullHandleError(I::ClassName()));
    return _p;
  }
  I& operator*() const { return *operator->(); }
  I* get() const { return _p; }
  operator I*() const { return _p; }

  // The conversion every handle uses: a new reference on `object`'s interface `iid`, or null.
  static KelBaseUnknown* CastTo(KelBaseUnknown* object, const IID& iid) { return KelQueryInterface(object, iid); }

 private:
  template <class U>
  static I* Query(U* pointer) {
    return static_cast<I*>(KelQueryInterface(pointer, I::ClassId()));
  }

  I* _p = nullptr;
};

// Handles compare the components they hold (IsEqual), not addresses; a handle is null or not.
template <class A, class B>
bool operator==(const KelVar<A>& a, const KelVar<B>& b) {
  if (!a.get() || !b.get()) return !a.get() && !b.get();
  return a.get()->IsEqual(b.get()) != 0;
}
template <class A, class B>
bool operator!=(const KelVar<A>& a, const KelVar<B>& b) {
  return !(a == b);
}
template <class A>
bool operator==(const KelVar<A>& a, std::nullptr_t) {
  return !a.get();
}
template <class A>
bool operator!=(const KelVar<A>& a, std::nullptr_t) {
  return a.get() != nullptr;
}

// A handle and a raw pointer do not compare: their addresses differ for one component reached
// through a TIE. Compare components with IsEqual, or two handles.
template <class A, class P>
bool operator==(const KelVar<A>&, P*) = delete;
template <class A, class P>
bool operator==(P*, const KelVar<A>&) = delete;
template <class A, class P>
bool operator!=(const KelVar<A>&, P*) = delete;
template <class A, class P>
bool operator!=(P*, const KelVar<A>&) = delete;

// List items that are handles compare as components.
template <class I>
inline bool KelListEquals(const KelVar<I>& a, const KelVar<I>& b) {
  return a == b;
}

// The one way to make a component: a new object starts with one reference, and the handle
// returned takes it over.
//   auto dog = KelMake<TestDog>();                 // KelVar<TestDog>
//   KelBaseUnknown_var any = KelMake<TestDog>();   // upcast, still one reference
template <class T, class... Args>
KelVar<T> KelMake(Args&&... args) {
  return KelVar<T>::Adopt(new T(std::forward<Args>(args)...));
}

using KelBaseUnknown_var = KelVar<KelBaseUnknown>;
// The platform's lists of handles, pointers and ints (1-based, see KelList).
using KelListValKelBaseUnknown_var = KelList<KelBaseUnknown_var>;
using KelListPtrKelBaseUnknown = KelList<KelBaseUnknown*>;
using KelRawCollPV = KelList<void*>;
using KelRawCollint = KelList<int>;

#endif
