// Whether an extension's component answers an interface with the standard TIE on that very
// extension. When it does, a call through the interface is a call on the extension, so the caller
// makes the call directly instead of making a TIE for it; when an application binds the interface
// to something else, the caller queries as usual.
//
//   if (KelArxAnswersItself<TIEKelINavigModify<KelNodeExtension>>(this)) UpdateElem(instance);
//   else if (const KelINavigModify_var modify{this}) modify->UpdateElem(instance);
//
// KelArxClassAnswersWith asks the same of a main object's class and an extension class, before
// any extension exists: objects of `mainClass` answer the TIE's interface with the standard TIE
// on an extension of exactly `extensionClass`.
#ifndef KelArxAnswersItself_H
#define KelArxAnswersItself_H

#include "KelDictionary.h"
#include "KelTie.h"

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

#endif
