// The controller's view callbacks: one subscription per registered element, sorted by the
// element's notification names, and the callback statistics printed at unload.
#include <cstdio>

#include "KelArxTracesStream.h"
#include "KelDictionary.h"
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
  std::printf(
      "Total Loop : %d\nSelect Loop : %d\nExt Select Loop : %d\nAction Loop : %d\nExpand Loop : %d\n"
      "Delete Loop : %d\nMethod Loop : %d\nDelete Transaction : %d\n",
      s.total, s.select, s.extSelect, s.action, s.expand, s.deleteLoop, s.methods, s.deleteTransaction);
  std::fflush(stdout);
}

// Registered when the library is loaded.
const bool statisticsPrinterRegistered = (KelExitList::Register(&PrintStatisticsAtUnload), true);

// The kinds a notification has for an element, as bits.
enum NotificationKind : unsigned {
  kSelect = 1,
  kExtSelect = 2,
  kAction = 4,
  kExpand = 8,
  kDelete = 16,
  kMethods = 32,
};

bool IsKindOf(KelNotification* notification, const char* name) { return name && notification->IsAKindOf(name); }

unsigned KindsOf(KelNotification* notification, KelINavigElementEvents* events) {
  unsigned kinds = 0;
  if (IsKindOf(notification, events->GetSelectNotification())) kinds |= kSelect;
  if (IsKindOf(notification, events->GetExtSelectNotification())) kinds |= kExtSelect;
  if (IsKindOf(notification, events->GetActionNotification())) kinds |= kAction;
  if (IsKindOf(notification, events->GetExpandNotification())) kinds |= kExpand;
  if (IsKindOf(notification, events->GetDeleteNotification())) kinds |= kDelete;
  if (IsKindOf(notification, events->GetMethodsNotification())) kinds |= kMethods;
  return kinds;
}

// The names an element publishes are those of its events binding, and whether a notification is
// of a kind is a question on its class: the answer is found once per element class, binding and
// notification class, and each later notification is sorted by those addresses alone, without an
// events TIE or a name comparison. A few slots suffice: a view has one node and one link class.
class KindCache {
 public:
  // The notification's kinds for the publisher, which answers KelINavigElementEvents.
  unsigned Kinds(KelBaseUnknown* publisher, KelNotification* notification) {
    KelMetaClass* elementClass = publisher->GetImpl(0)->GetMetaObject();
    const KelDictionary::Resolution& how =
        KelDictionary::Get().Resolve(elementClass, KelINavigElementEvents::ClassId());
    const KelMetaClass* notificationClass = notification->GetMetaObject();
    for (const Slot& slot : _slots)
      if (slot.elementClass == elementClass && slot.notificationClass == notificationClass &&
          slot.creator == how.creator && slot.extension == how.extension)
        return slot.kinds;
    const Slot found{elementClass, how.creator, how.extension, notificationClass,
                     KindsAskedOf(publisher, notification)};
    _slots[_next++ % kSlots] = found;
    return found.kinds;
  }

 private:
  struct Slot {
    const KelMetaClass* elementClass = nullptr;
    KelInterfaceCreator creator = nullptr;
    const KelMetaClass* extension = nullptr;
    const KelMetaClass* notificationClass = nullptr;
    unsigned kinds = 0;
  };
  static constexpr unsigned kSlots = 8;

  static unsigned KindsAskedOf(KelBaseUnknown* publisher, KelNotification* notification) {
    const KelINavigElementEvents_var events(publisher);
    return events ? KindsOf(notification, events.get()) : 0;
  }

  Slot _slots[kSlots];
  unsigned _next = 0;
};

KindCache& Kinds() {
  static KindCache cache;
  return cache;
}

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
  // Held: an element operation may let the element go while the callbacks below still name it.
  const KelBaseUnknown_var element(static_cast<KelBaseUnknown*>(publisher));
  if (!element->Answers(KelINavigElementEvents::ClassId())) return;
  const unsigned kinds = Kinds().Kinds(element.get(), notification);
  KelArxCallbackStatistics& s = Statistics();
  ++s.total;
  if (!_hso && !_pso) {
    if (kinds & kSelect) {
      ++s.select;
      WakeMeOnRepSelect(eventName, publisher, notification, data, number);
    } else if (kinds & kExtSelect) {
      ++s.extSelect;
      WakeMeOnRepExtSelect(eventName, publisher, notification, data, number);
    }
  }
  if (kinds & kAction) {
    ++s.action;
    WakeMeOnRepAction(eventName, publisher, notification, data, number);
  } else if (kinds & kExpand) {
    ++s.expand;
    WakeMeOnRepExpand(eventName, publisher, notification, data, number);
  } else if (kinds & kDelete) {
    ++s.deleteLoop;
    ForgetDeletedElement(element);
  } else if (kinds & kMethods) {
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
  auto* element = static_cast<KelBaseUnknown*>(publisher);
  ForgetDeletedElement(element->Answers(KelINavigElementEvents::ClassId()) ? KelBaseUnknown_var(element)
                                                                           : KelBaseUnknown_var());
}

void KelNavigController::ForgetDeletedElement(const KelBaseUnknown_var& element) {
  KelNavigPathUpdateScope scope(_pvtData);
  if (scope.IsOutermost()) {
    _pvtData->NotifyAllPathsToUpdate();
    ++Statistics().deleteTransaction;
  }
  if (element) RemoveElement(element);
}
