// KelINavigElementEvents: on an element's component (the view's node or link); names the
// notification classes it publishes for user actions. They all derive from KelGREvent.
#ifndef KelINavigElementEvents_H
#define KelINavigElementEvents_H

#include "KelArxInterfaceIds.h"
#include "KelInterfaceEvents.h"

class KelINavigElementEvents : public KelInterfaceEvents {
  KEL_DECLARE_INTERFACE(KelINavigElementEvents)
 public:
  // The class names of the notifications the component publishes for each user action.
  virtual const char* GetSelectNotification() = 0;
  virtual const char* GetExtSelectNotification() = 0;
  virtual const char* GetActionNotification() = 0;
  virtual const char* GetExpandNotification() = 0;
  virtual const char* GetDeleteNotification() = 0;
  virtual const char* GetEditNotification() = 0;
  virtual const char* GetMethodsNotification() = 0;
};
using KelINavigElementEvents_var = KelVar<KelINavigElementEvents>;

#endif
