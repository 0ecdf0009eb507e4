/*
 * Defines the class metadata that ties the notification to KelNotification as its base.
 */
#include "KelNavigSONotification.h"

KEL_IMPLEMENT_CLASS(KelNavigSONotification, KelNotification, KelTypeOfClass_Implementation, "KelNull", "Arborix")
