// GenericFactory: the platform's base of factory interfaces; factories of particular kinds of
// objects derive from it and add their own operations.
#ifndef GenericFactory_H
#define GenericFactory_H

#include "KelBaseUnknown.h"
#include "KelVar.h"

extern const IID IID_GenericFactory;

class GenericFactory : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(GenericFactory)
};
using GenericFactory_var = KelVar<GenericFactory>;

#endif
