/*
 * Supplies the runtime's class definition for the notification base class.
 */
#include "KelNotification.h"

KEL_IMPLEMENT_CLASS(KelNotification, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "KelPlatform")
