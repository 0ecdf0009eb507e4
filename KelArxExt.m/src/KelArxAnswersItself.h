// Whether an extension's component answers an interface with the standard TIE on that very
// extension. When it does, a call through the interface is a call on the extension, so the caller
// makes the call directly instead of making a TIE for it; when an application binds the interface
// to something else, the caller queries as usual. KelArxCallAnswerer does both:
//
//   KelArxCallAnswerer<TIEKelINavigModify<KelNodeExtension>>(
//       *this, [&](auto& modify) { modify.UpdateElem(instance); });   // on itself, or on the answerer
//
// KelArxClassAnswersWith asks the same of a main object's class and an extension class, before
// any extension exists: objects of `mainClass` answer the TIE's interface with the standard TIE
// on an extension of exactly `extensionClass`.
#ifndef KelArxAnswersItself_H
#define KelArxAnswersItself_H

#include "KelDictionary.h"
#include "KelTie.h"
#include "KelVar.h"

template <class Tie>
bool KelArxClassAnswersWith(KelMetaClass* mainClass, const KelMetaClass* extensionClass) {
  using Implementation = typename Tie::ImplementationType;
  const KelDictionary::Resolution& how = KelDictionary::Get().Resolve(mainClass, Tie::InterfaceType::ClassId());
  return how.creator == &KelTieCreator<Tie, Implementation> && how.extension == extensionClass;
}

template <class Tie>
bool KelArxAnswersItself(KelBaseUnknown* extension) {
  KelBaseUnknown* main = extension->GetImpl(0);
  if (main == extension) return false;
  return KelArxClassAnswersWith<Tie>(main->GetMetaObject(), extension->GetMetaObject());
}

// Calls `onItself(extension)` when the extension's component answers the TIE's interface with the
// extension itself, else `onInterface(interface)` on what a query of the component answers; neither
// when it answers nothing. Returns whether one of them was called.
template <class Tie, class OnItself, class OnInterface>
bool KelArxCallAnswerer(typename Tie::ImplementationType& extension, OnItself&& onItself, OnInterface&& onInterface) {
  if (KelArxAnswersItself<Tie>(&extension)) {
    onItself(extension);
    return true;
  }
  const KelVar<typename Tie::InterfaceType> answerer(&extension);
  if (!answerer) return false;
  onInterface(*answerer);
  return true;
}

// The same, with one call for both ways (a generic lambda).
template <class Tie, class Call>
bool KelArxCallAnswerer(typename Tie::ImplementationType& extension, Call&& call) {
  return KelArxCallAnswerer<Tie>(extension, call, call);
}

#endif
