// KelRedrawObjectEvtRedrawNotificationEvt: the redraw notification class. The library declares it
// and never sends it; applications may publish it on a model object and subscribe to it through
// the object's KelIRedrawEvent.
#ifndef KelRedrawObjectEvtRedrawNotificationEvt_H
#define KelRedrawObjectEvtRedrawNotificationEvt_H

#include "KelNotification.h"

class KelRedrawObjectEvtRedrawNotificationEvt : public KelNotification {
  KEL_DECLARE_CLASS(KelRedrawObjectEvtRedrawNotificationEvt)
 public:
  // The redraw notification, of kind 0.
  KelRedrawObjectEvtRedrawNotificationEvt() : KelNotification(0) {}
};

#endif
