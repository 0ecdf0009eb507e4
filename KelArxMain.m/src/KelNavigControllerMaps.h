// The typed faces of the controller's three address maps.
#ifndef KelNavigControllerMaps_H
#define KelNavigControllerMaps_H

#include "KelArxTypedMap.h"
#include "KelNavigUpdateEntry.h"
#include "KelVar.h"

class KelNavigInstance;

// The model object's implementation -> every element that shows it (_elementsList): a
// KelNavigElementSet, read as the list it is.
using KelNavigElementsMap = KelArxTypedMap<KelBaseUnknown, KelListValKelBaseUnknown_var>;
// An instance -> the implementation of the element that represents it (_instancesList).
using KelNavigInstancesMap = KelArxTypedMap<KelNavigInstance, KelBaseUnknown>;
// A model object's implementation -> its update-list entry (_liste_update).
using KelNavigUpdateMap = KelArxTypedMap<KelBaseUnknown, KelNavigUpdateEntry>;

#endif
