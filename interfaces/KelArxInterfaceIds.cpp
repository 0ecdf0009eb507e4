/*
 * Defines the interface identifiers, which one macro builds from a small number given to each
 * interface.
 */
#include "KelArxInterfaceIds.h"

// Never change these: components and stored data depend on them.
#define ARX_IID(n)                                                                       \
  {                                                                                      \
    0x4b454ca0u + (n), 0x4152, 0x4958, { 0x8a, 0x72, 0x62, 0x6f, 0x72, 0x69, 0x78, (n) } \
  }
// The number goes in twice, added to the first field and as the last byte, so identifiers differ
// as long as the numbers do: 10 gives 0x4b454caa and 0x0a.
const IID IID_KelIGraphContainer = ARX_IID(1);
const IID IID_KelIGraphFactory = ARX_IID(2);
const IID IID_KelIGraphLink = ARX_IID(3);
const IID IID_KelIGraphNode = ARX_IID(4);
const IID IID_KelIGraphNodeInit = ARX_IID(5);
const IID IID_KelINavigContainer = ARX_IID(6);
const IID IID_KelINavigElement = ARX_IID(7);
const IID IID_KelINavigElementEvents = ARX_IID(8);
const IID IID_KelINavigModify = ARX_IID(9);
const IID IID_KelINavigNodeCtrl = ARX_IID(10);
const IID IID_KelINavigateFilter = ARX_IID(11);
const IID IID_KelINavigateObject = ARX_IID(12);
const IID IID_KelINavigateObject2 = ARX_IID(13);
const IID IID_KelIRedrawEvent = ARX_IID(14);
#undef ARX_IID
