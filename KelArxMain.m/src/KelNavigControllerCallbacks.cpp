// The controller's view callbacks: one subscription per registered element, sorted by the
// element's notification names, and the callback statistics printed at unload.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "KelArxTracesStream.h"
#include "KelDictionary.h"
#include "KelExitList.h"
#include "KelGREvent.h"
#include "KelINavigElementEvents.h"
#include "KelNavigClassMemo.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstanceLessElements.h"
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

// What the controller asks of an element's class: whether it answers KelINavigElementEvents,
// whether its KelINavigElement is instance-less and, for a notification class, the notification's
// kinds. The names an element publishes are those of its events binding, and whether a
// notification is of a kind is a question on its class: all are found once per element class and
// notification class while the dictionary's resolutions stay, so a later notification costs two
// class reads and a few comparisons, without an events TIE, an Answers or a name comparison.
// Where an extension answers, an element answers unless its component is dying without that
// extension, which only Answers tells; an extension that cannot be made is asked each time.
class ElementClassFacts {
 public:
  struct Facts {
    bool answers = false;
    bool instanceLess = false;  // its KelINavigElement never has an instance
    unsigned kinds = 0;
  };

  // The facts of the element, whose main object is `main`; its kinds for `notification`, unless
  // it is null.
  Facts Of(KelBaseUnknown* element, KelBaseUnknown* main, KelNotification* notification) {
    KelMetaClass* elementClass = main->GetMetaObject();
    const KelMetaClass* notificationClass = notification ? notification->GetMetaObject() : nullptr;
    KelDictionary& dictionary = KelDictionary::Get();
    const std::uint64_t generation = Generation(dictionary);
    const Classes classes{elementClass, notificationClass};
    if (const Known* known = _known.Find(classes, generation)) {
      const Known found = *known;  // Answers may make an extension, which may ask again
      if (found.byExtension && KelCallbackManager::IsBeingDestroyed(element) &&
          !element->Answers(KelINavigElementEvents::ClassId()))
        return Facts{};
      return found.facts;
    }
    const KelDictionary::Resolution& how = dictionary.Resolve(elementClass, KelINavigElementEvents::ClassId());
    const bool byExtension = how.creator && how.extension;
    const bool kept = !byExtension || how.extension->GetCreateItself();
    Facts facts;
    facts.answers = byExtension ? element->Answers(KelINavigElementEvents::ClassId()) : how.creator != nullptr;
    if (facts.answers && notification) facts.kinds = KindsAskedOf(element, notification);
    facts.instanceLess = KelNavigInstanceLessElements::Includes(element);
    // Asking may have made an extension, which may register bindings: then the facts wait.
    if (kept && (facts.answers || !byExtension) && Generation(dictionary) == generation)
      _known.Keep(classes, generation, Known{byExtension, facts});
    return facts;
  }

 private:
  struct Classes {
    const KelMetaClass* element = nullptr;
    const KelMetaClass* notification = nullptr;
    bool operator==(const Classes& other) const {
      return element == other.element && notification == other.notification;
    }
  };
  struct ClassesHash {
    std::size_t operator()(const Classes& classes) const {
      return reinterpret_cast<std::uintptr_t>(classes.element) ^
             (reinterpret_cast<std::uintptr_t>(classes.notification) >> 4);
    }
  };
  struct Known {
    bool byExtension = false;
    Facts facts;
  };

  // Changes with every change of the dictionary's resolutions or of the instance-less bindings.
  static std::uint64_t Generation(const KelDictionary& dictionary) {
    return dictionary.Generation() + KelNavigInstanceLessElements::Declarations();
  }

  static unsigned KindsAskedOf(KelBaseUnknown* element, KelNotification* notification) {
    const KelINavigElementEvents_var events(element);
    return events ? KindsOf(notification, events.get()) : 0;
  }

  KelNavigClassMemo<Classes, Known, ClassesHash> _known;
};

// The event name of the controller's element callbacks, asked of its class once.
const char* ElementEventName() {
  static const char* const name = KelGREvent::ClassName();
  return name;
}

ElementClassFacts& ElementClasses() {
  static ElementClassFacts facts;
  return facts;
}

}  // namespace

const KelArxCallbackStatistics& KelNavigController::GetCallbackStatistics() { return Statistics(); }

void KelNavigController::AddRepSubscriptions(const KelBaseUnknown_var& element, KelBaseUnknown* main,
                                             KelNavigInstance* instance) {
  if (!element || !ElementClasses().Of(element.get(), main, nullptr).answers) return;
  // The callbacks hang on the element's component, whichever of its parts is the publisher. Each
  // registration keeps the instance it registers, which the element's delete event unregisters.
  KelCallbackManager::Get().Add(this, element.get(), ElementEventName(),
                                KelCallback(&KelNavigController::WakeMeOnRepMulti), nullptr, instance);
}

void KelNavigController::RemoveRepSubscriptions(const KelBaseUnknown_var& element, KelNavigInstance* instance,
                                                bool answersEvents, bool mayBeListed) {
  // An element whose instance stays registered keeps its callback.
  if (!instance || !_instancesList || (mayBeListed && _instancesList->Contains(instance))) return;
  if (!answersEvents && !ElementClasses().Of(element.get(), element->GetImpl(0), nullptr).answers) return;
  // The callbacks hang on the element's component, whichever of its parts is the publisher.
  KelCallbackManager::Get().RemoveOn(this, element.get(), ElementEventName(), nullptr);
}

void KelNavigController::WakeMeOnRepMulti(const char* eventName, void* publisher, KelNotification* notification,
                                          void* data, int number) {
  if (!publisher || !notification) return;
  // Held: an element operation may let the element go while the callbacks below still name it.
  const KelBaseUnknown_var element(static_cast<KelBaseUnknown*>(publisher));
  const ElementClassFacts::Facts facts = ElementClasses().Of(element.get(), element->GetImpl(0), notification);
  if (!facts.answers) return;
  const unsigned kinds = facts.kinds;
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
    KnownElement known{facts.instanceLess, nullptr};
    // The registration's instance, which an element that never has one needs only when it was
    // registered for instances that show it.
    if (!known.instanceLess || _instanceLessRegistered)
      known.registered =
          static_cast<KelNavigInstance*>(KelCallbackManager::Get().EntryData(this, element.get(), number));
    ForgetDeletedElement(element, &known);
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
  ForgetDeletedElement(
      element->Answers(KelINavigElementEvents::ClassId()) ? KelBaseUnknown_var(element) : KelBaseUnknown_var(),
      nullptr);
}

void KelNavigController::ForgetDeletedElement(const KelBaseUnknown_var& element, const KnownElement* known) {
  KelNavigPathUpdateScope scope(_pvtData);
  if (scope.IsOutermost()) {
    _pvtData->NotifyAllPathsToUpdate();
    ++Statistics().deleteTransaction;
  }
  if (element) RemoveElement(element, known);
}
