// The controller's view callbacks: one subscription per registered element, sorted by the
// element's notification names, and the callback statistics printed at unload.
#include <cstdio>

#include "KelArxTracesStream.h"
#include "KelExitList.h"
#include "KelGREvent.h"
#include "KelINavigElementEvents.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigPathUpdateScope.h"

namespace {

KelArxCallbackStatistics& Statistics() {
  static KelArxCallbackStatistics statistics;
  return statistics;
}

void PrintStatisticsAtUnload() {
  if (!KelArxTracesStream::IsActive()) return;
  const KelArxCallbackStatistics& s = Statistics();
  std::printf("Total Loop : %d\nSelect Loop : %d\nExt Select Loop : %d\nAction Loop : %d\nExpand Loop : %d\n"
              "Delete Loop : %d\nMethod Loop : %d\nDelete Transaction : %d\n",
              s.total, s.select, s.extSelect, s.action, s.expand, s.deleteLoop, s.methods, s.deleteTransaction);
  std::fflush(stdout);
}

// Registered when the library is loaded.
const bool statisticsPrinterRegistered = (KelExitList::Register(&PrintStatisticsAtUnload), true);

bool IsKindOf(KelNotification* notification, const char* name) { return name && notification->IsAKindOf(name); }

}  // namespace

const KelArxCallbackStatistics& KelNavigController::GetCallbackStatistics() { return Statistics(); }

void KelNavigController::AddRepSubscriptions(const KelBaseUnknown_var& element) {
  if (!element || !element->Answers(KelINavigElementEvents::ClassId())) return;
  // The callbacks hang on the element's component, whichever of its parts is the publisher.
  AddCallback(element.get(), KelGREvent::ClassName(), KelCallback(&KelNavigController::WakeMeOnRepMulti), nullptr);
}

void KelNavigController::RemoveRepSubscriptions(const KelBaseUnknown_var& element, KelNavigInstance* instance) {
  // An element whose instance stays registered keeps its callback.
  if (!instance || !_instancesList || _instancesList->Get(instance)) return;
  if (!element->Answers(KelINavigElementEvents::ClassId())) return;
  // The callbacks hang on the element's component, whichever of its parts is the publisher.
  RemoveCallbacksOn(element.get(), KelGREvent::ClassName(), nullptr);
}

void KelNavigController::WakeMeOnRepMulti(const char* eventName, void* publisher, KelNotification* notification,
                                          void* data, int number) {
  if (!publisher || !notification) return;
  KelINavigElementEvents_var events(static_cast<KelBaseUnknown*>(publisher));
  if (!events) return;
  KelArxCallbackStatistics& s = Statistics();
  ++s.total;
  if (!_hso && !_pso) {
    if (IsKindOf(notification, events->GetSelectNotification())) {
      ++s.select;
      WakeMeOnRepSelect(eventName, publisher, notification, data, number);
    } else if (IsKindOf(notification, events->GetExtSelectNotification())) {
      ++s.extSelect;
      WakeMeOnRepExtSelect(eventName, publisher, notification, data, number);
    }
  }
  if (IsKindOf(notification, events->GetActionNotification())) {
    ++s.action;
    WakeMeOnRepAction(eventName, publisher, notification, data, number);
  } else if (IsKindOf(notification, events->GetExpandNotification())) {
    ++s.expand;
    WakeMeOnRepExpand(eventName, publisher, notification, data, number);
  } else if (IsKindOf(notification, events->GetDeleteNotification())) {
    ++s.deleteLoop;
    ForgetDeletedElement(events);
  } else if (IsKindOf(notification, events->GetMethodsNotification())) {
    ++s.methods;
    WakeMeOnRepMethods(eventName, publisher, notification, data, number);
  }
}

template <void (KelINavigElement::*Operation)()>
void KelNavigController::ForwardToElement(void* publisher) {
  if (!publisher) return;
  const KelBaseUnknown_var keepAlive(this);  // the element's operation may let the application drop it
  KelNavigPathUpdateScope scope(_pvtData);
  if (scope.IsOutermost()) _pvtData->NotifyAllPathsToUpdate();
  KelINavigElement_var element(static_cast<KelBaseUnknown*>(publisher));
  if (element) (element.get()->*Operation)();
}

void KelNavigController::WakeMeOnRepSelect(const char*, void* publisher, KelNotification*, void*, int) {
  ForwardToElement<&KelINavigElement::ProcessAfterSelect>(publisher);
}

void KelNavigController::WakeMeOnRepExtSelect(const char*, void* publisher, KelNotification*, void*, int) {
  ForwardToElement<&KelINavigElement::ProcessAfterExtSelect>(publisher);
}

void KelNavigController::WakeMeOnRepAction(const char*, void* publisher, KelNotification*, void*, int) {
  ForwardToElement<&KelINavigElement::ProcessAfterAction>(publisher);
}

void KelNavigController::WakeMeOnRepExpand(const char*, void* publisher, KelNotification*, void*, int) {
  ForwardToElement<&KelINavigElement::ProcessAfterExpand>(publisher);
}

void KelNavigController::WakeMeOnRepMethods(const char*, void* publisher, KelNotification*, void*, int) {
  ForwardToElement<&KelINavigElement::ProcessAfterMethod>(publisher);
}

void KelNavigController::WakeMeOnRepDelete(const char*, void* publisher, KelNotification*, void*, int) {
  if (!publisher) return;
  ForgetDeletedElement(KelINavigElementEvents_var(static_cast<KelBaseUnknown*>(publisher)));
}

void KelNavigController::ForgetDeletedElement(const KelINavigElementEvents_var& events) {
  KelNavigPathUpdateScope scope(_pvtData);
  if (scope.IsOutermost()) {
    _pvtData->NotifyAllPathsToUpdate();
    ++Statistics().deleteTransaction;
  }
  if (events) RemoveElement(KelBaseUnknown_var(events));
}
