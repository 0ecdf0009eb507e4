/*
 * Finds the node face by a runtime cast, so a null implementation gives null.
 */
#include "KelArxNodeRefresh.h"

#include "KelBaseUnknown.h"

KelArxNodeRefresh* KelArxNodeRefresh::Of(KelBaseUnknown* implementation) {
  return dynamic_cast<KelArxNodeRefresh*>(implementation);
}
