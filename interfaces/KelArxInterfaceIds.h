// The fixed 128-bit identifiers of Arborix's interfaces, exported as IID_ + interface name.
#ifndef KelArxInterfaceIds_H
#define KelArxInterfaceIds_H

#include "KelTypes.h"

// A const at namespace scope is private to its source file unless declared extern first, so the
// defining file has to include this header for the other files to link to its identifiers.
extern const IID IID_KelIGraphContainer;
extern const IID IID_KelIGraphFactory;
extern const IID IID_KelIGraphLink;
extern const IID IID_KelIGraphNode;
extern const IID IID_KelIGraphNodeInit;
extern const IID IID_KelINavigContainer;
extern const IID IID_KelINavigElement;
extern const IID IID_KelINavigElementEvents;
extern const IID IID_KelINavigModify;
extern const IID IID_KelINavigNodeCtrl;
extern const IID IID_KelINavigateFilter;
extern const IID IID_KelINavigateObject;
extern const IID IID_KelINavigateObject2;
extern const IID IID_KelIRedrawEvent;

#endif
