// KelGREvent: the notification class of the view's element events; every notification a view
// component publishes for a user action derives from it.
#ifndef KelGREvent_H
#define KelGREvent_H

#include "KelNotification.h"

class KelGREvent : public KelNotification {
  KEL_DECLARE_CLASS(KelGREvent)
 public:
  // A notification of kind 0, the kind of every view event.
  KelGREvent() : KelNotification(0) {}
  KelGREvent(const KelGREvent&) = default;
  KelGREvent& operator=(const KelGREvent&) = default;
  ~KelGREvent() override = default;
};

#endif
