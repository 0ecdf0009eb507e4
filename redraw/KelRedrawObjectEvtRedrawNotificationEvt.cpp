/*
 * Gives the redraw notification its runtime class description, based on KelNotification.
 */
#include "KelRedrawObjectEvtRedrawNotificationEvt.h"

KEL_IMPLEMENT_CLASS(KelRedrawObjectEvtRedrawNotificationEvt, KelNotification, KelTypeOfClass_Implementation, "KelNull",
                    "Arborix")
