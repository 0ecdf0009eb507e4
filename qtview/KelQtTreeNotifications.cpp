/*
 * Gives the view's notification classes their runtime class through one macro, with KelGREvent as
 * base except for the removed notification, which is a kind of delete notification.
 */
#include "KelQtTreeNotifications.h"

#define KEL_QT_TREE_NOTIFICATION(Class, Base) \
  KEL_IMPLEMENT_CLASS(Class, Base, KelTypeOfClass_Implementation, "KelNull", "ArborixQtTree")

KEL_QT_TREE_NOTIFICATION(KelQtTreeSelectNotification, KelGREvent)
KEL_QT_TREE_NOTIFICATION(KelQtTreeExtSelectNotification, KelGREvent)
KEL_QT_TREE_NOTIFICATION(KelQtTreeActionNotification, KelGREvent)
KEL_QT_TREE_NOTIFICATION(KelQtTreeExpandNotification, KelGREvent)
KEL_QT_TREE_NOTIFICATION(KelQtTreeDeleteNotification, KelGREvent)
KEL_QT_TREE_NOTIFICATION(KelQtTreeRemovedNotification, KelQtTreeDeleteNotification)
