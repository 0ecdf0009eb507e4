// KelNotification: the base class of what publishers send to their callbacks and what commands
// pass up their father chain. A callback registered on a notification class's name also receives
// the notifications of its subclasses.
#ifndef KelNotification_H
#define KelNotification_H

#include "KelBaseUnknown.h"

class KelNotification : public KelBaseUnknown {
  KEL_DECLARE_CLASS(KelNotification)
 public:
  // A notification of the given kind; its kind.
  explicit KelNotification(int kind = 0) : _kind(kind) {}
  KelNotification(const KelNotification&) = default;
  KelNotification& operator=(const KelNotification&) = default;
  ~KelNotification() override = default;
  int GetKind() const { return _kind; }

 private:
  int _kind;
};

#endif
