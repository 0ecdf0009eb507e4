// Hands the redraw object's binding to the module's registration table when the library is loaded.
#include "KelArxRedrawBinding.h"
#include "KelDictionary.h"
#include "KelIRedrawEvent.h"
#include "KelRedrawObjectEvtRedrawNotificationEvt.h"
#include "TIEKelIRedrawEventKelRedrawObject.h"

namespace {

void BindRedrawObject() {
  KelFillDictionary::Register(KelRedrawObject::MetaObject(), KelIRedrawEvent::MetaObject(),
                              &CreateTIEKelIRedrawEventKelRedrawObject, nullptr, KelBinding_Tie);
  TIEKelIRedrawEventKelRedrawObject::MetaObject();
  KelRedrawObjectEvtRedrawNotificationEvt::MetaObject();
}

const bool provided = (KelArxRedrawBinding::Provide(&BindRedrawObject), true);

}  // namespace
