// LifeCycleObject: the life-cycle interface of platform objects. Its first operation tells the
// object that its owner lets it go; the argument says whether the object should delete its own
// dependants now (non-zero) or leave them to their owners (0).
#ifndef LifeCycleObject_H
#define LifeCycleObject_H

#include "KelBaseUnknown.h"
#include "KelVar.h"

extern const IID IID_LifeCycleObject;

class LifeCycleObject : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(LifeCycleObject)
 public:
  // The owner lets the object go; non-zero also deletes its dependants now.
  virtual void Dispose(int deleteDependants) = 0;
};
using LifeCycleObject_var = KelVar<LifeCycleObject>;

#endif
