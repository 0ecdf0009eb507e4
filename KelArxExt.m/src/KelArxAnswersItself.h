// Whether an extension's component answers an interface with the standard TIE on that very
// extension. When it does, a call through the interface is a call on the extension, so the caller
// makes the call directly instead of making a TIE for it; when an application binds the interface
// to something else, the caller queries as usual.
//
//   if (KelArxAnswersItself<TIEKelINavigModify<KelNodeExtension>>(this)) UpdateElem(instance);
//   else if (const KelINavigModify_var modify{this}) modify->UpdateElem(instance);
#ifndef KelArxAnswersItself_H
#define KelArxAnswersItself_H

#include "KelDictionary.h"
#include "KelTie.h"

template <class Tie>
bool KelArxAnswersItself(KelBaseUnknown* extension) {
  using Implementation = typename Tie::ImplementationType;
  KelBaseUnknown* main = extension->GetImpl(0);
  if (main == extension) return false;
  const KelDictionary::Resolution& how = KelDictionary::Get().Resolve(main->GetMetaObject(), Tie::InterfaceType::ClassId());
  return how.creator == &KelTieCreator<Tie, Implementation> && how.extension == extension->GetMetaObject();
}

#endif
