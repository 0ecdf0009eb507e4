// The notifications a text view element publishes, one class per user action. All derive from
// KelGREvent; KelINavigElementEvents on nodes and links answers these class names.
//
// The delete notification serves two purposes: a user's delete request publishes a
// KelTextViewDeleteNotification; an element that left the view publishes a
// KelTextViewRemovedNotification, a subclass, so that a subscriber sorting by IsAKindOf against
// GetDeleteNotification() receives both and can tell them apart with IsA().
#ifndef KelTextViewNotifications_H
#define KelTextViewNotifications_H

#include "KelGREvent.h"

// The user selected the node or link alone.
class KelTextViewSelectNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelTextViewSelectNotification)
};

// The user added the node or link to the selection.
class KelTextViewExtSelectNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelTextViewExtSelectNotification)
};

// The user activated the node (a double click, Enter).
class KelTextViewActionNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelTextViewActionNotification)
};

// The user asked to expand or collapse the node.
class KelTextViewExpandNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelTextViewExpandNotification)
};

class KelTextViewDeleteNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelTextViewDeleteNotification)
};

// Published by an element after it left the view.
class KelTextViewRemovedNotification : public KelTextViewDeleteNotification {
  KEL_DECLARE_CLASS(KelTextViewRemovedNotification)
};

// The user asked to edit the node.
class KelTextViewEditNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelTextViewEditNotification)
};

// The user asked for the node's methods.
class KelTextViewMethodsNotification : public KelGREvent {
  KEL_DECLARE_CLASS(KelTextViewMethodsNotification)
};

#endif
