// The notifications a Qt tree view element publishes, one class per user action, and the TIE
// that names them on the element's component (KelINavigElementEvents). All derive from
// KelGREvent. An element that left the view publishes KelQtTreeRemovedNotification, a subclass of
// the delete notification, so that the controller forgets it.
#ifndef KelQtTreeNotifications_H
#define KelQtTreeNotifications_H

#include "KelGREvent.h"
#include "KelINavigElementEvents.h"
#include "KelTie.h"

// The user clicked the node alone.
class KelQtTreeSelectNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelQtTreeSelectNotification)
};

// The user added the node to the selection (Ctrl or Shift click).
class KelQtTreeExtSelectNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelQtTreeExtSelectNotification)
};

// The user activated the node (double click, Enter).
class KelQtTreeActionNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelQtTreeActionNotification)
};

// The user expanded or collapsed the node.
class KelQtTreeExpandNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelQtTreeExpandNotification)
};

// Names the delete event; the view publishes only its subclass below.
class KelQtTreeDeleteNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelQtTreeDeleteNotification)
};

// Published by an element after it left the view.
class KelQtTreeRemovedNotification : public KelQtTreeDeleteNotification {
  KEL_DECLARE_CLASS(KelQtTreeRemovedNotification)
};

// Answers KelINavigElementEvents on a node or link component of the view with the classes above.
template <class T>
class TIEKelQtTreeElementEvents : public KelTie<KelPublisherOf<KelINavigElementEvents>, T> {
 public:
  using KelTie<KelPublisherOf<KelINavigElementEvents>, T>::KelTie;
  const char* GetSelectNotification() override { return KelQtTreeSelectNotification::ClassName(); }
  const char* GetExtSelectNotification() override { return KelQtTreeExtSelectNotification::ClassName(); }
  const char* GetActionNotification() override { return KelQtTreeActionNotification::ClassName(); }
  const char* GetExpandNotification() override { return KelQtTreeExpandNotification::ClassName(); }
  const char* GetDeleteNotification() override { return KelQtTreeDeleteNotification::ClassName(); }
  // The view has no edit or method gesture: these name classes it never publishes.
  const char* GetEditNotification() override { return "KelQtTreeEditNotification"; }
  const char* GetMethodsNotification() override { return "KelQtTreeMethodsNotification"; }
};

#endif
