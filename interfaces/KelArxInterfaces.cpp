// Meta-objects of Arborix's interfaces, made on first use under the meta-object lock.
#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelIGraphNodeInit.h"
#include "KelINavigContainer.h"
#include "KelINavigElement.h"
#include "KelINavigElementEvents.h"
#include "KelINavigModify.h"
#include "KelINavigNodeCtrl.h"
#include "KelINavigateFilter.h"
#include "KelINavigateObject.h"
#include "KelINavigateObject2.h"
#include "KelIRedrawEvent.h"

// Each line ties an interface to its base, its identifier and the module name. The base is not
// KelBaseUnknown throughout: KelINavigContainer extends KelINavigElement, KelIGraphFactory extends
// GenericFactory, and the two event interfaces extend KelInterfaceEvents. KelINavigContainer may
// stand before its base here because meta-objects are made on first use, not in the order of these
// lines. The module's registration table asks each of these interfaces for its ClassId and
// MetaObject, so a new interface needs an identifier, a line here and an entry in that table.
KEL_IMPLEMENT_INTERFACE(KelIGraphContainer, KelBaseUnknown, IID_KelIGraphContainer, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelIGraphFactory, GenericFactory, IID_KelIGraphFactory, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelIGraphLink, KelBaseUnknown, IID_KelIGraphLink, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelIGraphNode, KelBaseUnknown, IID_KelIGraphNode, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelIGraphNodeInit, KelBaseUnknown, IID_KelIGraphNodeInit, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelINavigContainer, KelINavigElement, IID_KelINavigContainer, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelINavigElement, KelBaseUnknown, IID_KelINavigElement, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelINavigElementEvents, KelInterfaceEvents, IID_KelINavigElementEvents, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelINavigModify, KelBaseUnknown, IID_KelINavigModify, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelINavigNodeCtrl, KelBaseUnknown, IID_KelINavigNodeCtrl, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelINavigateFilter, KelBaseUnknown, IID_KelINavigateFilter, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelINavigateObject, KelBaseUnknown, IID_KelINavigateObject, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelINavigateObject2, KelBaseUnknown, IID_KelINavigateObject2, "Arborix")
KEL_IMPLEMENT_INTERFACE(KelIRedrawEvent, KelInterfaceEvents, IID_KelIRedrawEvent, "Arborix")

HRESULT KelENavigateObject2::HasChildren(unsigned char&) { return E_NOTIMPL; }
