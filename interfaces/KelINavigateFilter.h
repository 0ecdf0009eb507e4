// KelINavigateFilter: a filter over model objects; nothing in the library calls it.
#ifndef KelINavigateFilter_H
#define KelINavigateFilter_H

#include "KelArxInterfaceIds.h"
#include "KelVar.h"

class KelINavigateFilter : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelINavigateFilter)
 public:
  // Nonzero when the object is to be shown.
  virtual int Filter(const KelBaseUnknown_var& object) = 0;
};
using KelINavigateFilter_var = KelVar<KelINavigateFilter>;

#endif
