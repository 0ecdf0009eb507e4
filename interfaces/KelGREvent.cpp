/*
 * Implements the runtime class of KelGREvent, with KelNotification as its base.
 */
#include "KelGREvent.h"

KEL_IMPLEMENT_CLASS(KelGREvent, KelNotification, KelTypeOfClass_Implementation, "KelNull", "Arborix")
