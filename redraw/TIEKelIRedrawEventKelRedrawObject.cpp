/*
 * Carries subscription calls made through KelIRedrawEvent to the redraw object's own subscription
 * methods, and builds the TIE that does so.
 */
#include "TIEKelIRedrawEventKelRedrawObject.h"

// The interface name is dropped here and in both removals, so a subscription cannot be narrowed to
// one interface.
int TIEKelIRedrawEventKelRedrawObject::AddSubscription(KelBaseUnknown* subscriber, const char* notificationName,
                                                       KelCallbackMethod method, const char*, void* clientData) {
  return Impl()->AddObjectSubscription(subscriber, notificationName, method, clientData);
}

int TIEKelIRedrawEventKelRedrawObject::RemoveSubscriptionsOn(KelBaseUnknown* subscriber, const char* notificationName,
                                                             const char*, void* clientData) {
  return Impl()->RemoveObjectSubscriptionsOn(subscriber, notificationName, clientData);
}

int TIEKelIRedrawEventKelRedrawObject::RemoveInterfaceSubscriptions(KelBaseUnknown* subscriber, const char*) {
  return Impl()->RemoveObjectSubscriptions(subscriber);
}

// Gives null when the argument is null or is not a KelRedrawObject.
KelBaseUnknown* CreateTIEKelIRedrawEventKelRedrawObject(KelBaseUnknown* redrawObject) {
  auto* implementation = dynamic_cast<KelRedrawObject*>(redrawObject);
  return implementation ? new TIEKelIRedrawEventKelRedrawObject(implementation) : nullptr;
}
