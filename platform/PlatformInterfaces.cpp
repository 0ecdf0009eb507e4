// Identifiers and meta-objects of the platform's own interfaces.
#include "GenericFactory.h"
#include "LifeCycleObject.h"

// The two identifiers differ only in their second group and last byte; interfaces sharing one
// value could not be told apart by QueryInterface.
const IID IID_GenericFactory = {0x4b454c01, 0x0002, 0x4000, {0x80, 0x00, 0x41, 0x52, 0x42, 0x4f, 0x00, 0x03}};
const IID IID_LifeCycleObject = {0x4b454c01, 0x0003, 0x4000, {0x80, 0x00, 0x41, 0x52, 0x42, 0x4f, 0x00, 0x04}};

KEL_IMPLEMENT_INTERFACE(GenericFactory, KelBaseUnknown, IID_GenericFactory, "KelPlatform")
KEL_IMPLEMENT_INTERFACE(LifeCycleObject, KelBaseUnknown, IID_LifeCycleObject, "KelPlatform")
