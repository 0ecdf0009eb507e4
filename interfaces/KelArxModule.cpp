// The module "Arborix": its registration table, run by the runtime when the library is loaded.
#include "KelArxRedrawBinding.h"
#include "KelDictionary.h"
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
#include "KelModule.h"

// The module object, built when the library is loaded; its address is known before it is built,
// so the registration functions can return it while it runs them.
extern KelModule KelArborixModule;

namespace {

template <class Interface>
KelModule* RegisterInterface() {
  KelFillDictionary::Register(Interface::ClassId(), Interface::MetaObject());
  return &KelArborixModule;
}

// KelIRedrawEvent on any component is answered by the redraw object's TIE.
KelModule* RegisterRedrawImplementation() {
  KelArxRedrawBinding::Request();
  return &KelArborixModule;
}

// Bounded by null entries; the interfaces in alphabetical order, then the redraw object's binding.
KelRegistrationFunction registrationTable[] = {
    nullptr,
    &RegisterInterface<KelIGraphContainer>,
    &RegisterInterface<KelIGraphFactory>,
    &RegisterInterface<KelIGraphLink>,
    &RegisterInterface<KelIGraphNode>,
    &RegisterInterface<KelIGraphNodeInit>,
    &RegisterInterface<KelINavigContainer>,
    &RegisterInterface<KelINavigElement>,
    &RegisterInterface<KelINavigElementEvents>,
    &RegisterInterface<KelINavigModify>,
    &RegisterInterface<KelINavigNodeCtrl>,
    &RegisterInterface<KelINavigateFilter>,
    &RegisterInterface<KelINavigateObject>,
    &RegisterInterface<KelINavigateObject2>,
    &RegisterInterface<KelIRedrawEvent>,
    &RegisterRedrawImplementation,
    nullptr,
};

}  // namespace

KelModule KelArborixModule("Arborix",
                           KelModuleInfo{registrationTable + 1,
                                         registrationTable + sizeof registrationTable / sizeof *registrationTable - 1});

// The module's identification export.
extern "C" int KelArborixModuleIdentity() { return 1; }
