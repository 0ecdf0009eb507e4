/*
 * Forwards every request of a subscriber and keeps no list of its own. The callback methods go
 * straight to the shared callback manager with this object as the subscriber. The subscription
 * methods first query the publisher for an event interface and let that interface do the work,
 * passing the interface's name along. Overloads that take an interface name turn it into an
 * identifier and continue in the identifier overload.
 */
#include "KelEventSubscriber.h"

#include "KelInterfaceEvents.h"
#include "KelVar.h"

KEL_IMPLEMENT_CLASS(KelEventSubscriber, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "KelPlatform")

const IID IID_KelInterfaceEvents = {0x4b454c01, 0x0001, 0x4000, {0x80, 0x00, 0x41, 0x52, 0x42, 0x4f, 0x00, 0x02}};
KEL_IMPLEMENT_INTERFACE(KelInterfaceEvents, KelBaseUnknown, IID_KelInterfaceEvents, "KelPlatform")

namespace {
// Gives null for an unknown name and also for a name that belongs to a class rather than an
// interface. The identifier stays inside the meta object; it is not copied.
const IID* IdOfInterfaceNamed(const char* interfaceName) {
  KelMetaClass* meta = QueryMetaObject(interfaceName);
  return meta && meta->GetTypeOfClass() == KelTypeOfClass_Interface ? &meta->GetClassId() : nullptr;
}
}  // namespace

KelEventSubscriber::~KelEventSubscriber() {
  // The flag test spares objects that never subscribed the manager's lookup. The null publisher
  // means every publisher, so no callback is left pointing at the dead object.
  if (KelCallbackManager::Subscribes(this)) KelCallbackManager::Get().RemoveSubscriber(this, nullptr);
}

int KelEventSubscriber::AddCallback(KelBaseUnknown* publisher, const char* eventName, KelCallbackMethod method,
                                    void* clientData) {
  return KelCallbackManager::Get().Add(this, publisher, eventName, method, clientData);
}

int KelEventSubscriber::RemoveCallback(KelBaseUnknown* publisher, int callbackNumber) {
  return KelCallbackManager::Get().Remove(this, publisher, callbackNumber);
}

int KelEventSubscriber::RemoveCallbacksOn(KelBaseUnknown* publisher, const char* eventName, void* clientData) {
  return KelCallbackManager::Get().RemoveOn(this, publisher, eventName, clientData);
}

int KelEventSubscriber::RemoveSubscriberCallbacks(KelBaseUnknown* publisher) {
  return KelCallbackManager::Get().RemoveSubscriber(this, publisher);
}

KelCallbackManager* KelEventSubscriber::GetCallbackManager() const { return &KelCallbackManager::Get(); }

int KelEventSubscriber::AddSubscription(KelBaseUnknown* publisher, const IID& interfaceId, const char* notificationName,
                                        KelCallbackMethod method, void* clientData) {
  // The cast is unchecked: `interfaceId` must name an interface that derives from
  // KelInterfaceEvents.
  KelInterfaceEvents_var events(
      KelInterfaceEvents_var::Adopt(static_cast<KelInterfaceEvents*>(KelQueryInterface(publisher, interfaceId))));
  // A publisher that does not answer the interface gives 0, the same result as when nothing was
  // registered.
  if (!events) return 0;
  // The event interface receives the name, not the identifier; it is null when no meta object is
  // known for the identifier.
  KelMetaClass* meta = QueryMetaObjectOfInterface(interfaceId);
  return events->AddSubscription(this, notificationName, method, meta ? meta->GetName() : nullptr, clientData);
}

int KelEventSubscriber::AddSubscription(KelBaseUnknown* publisher, const char* interfaceName,
                                        const char* notificationName, KelCallbackMethod method, void* clientData) {
  const IID* id = IdOfInterfaceNamed(interfaceName);
  // The identifier overload is virtual, so a subclass that overrides it also sees the calls made
  // by name. An unknown name gives 0 without querying the publisher.
  return id ? AddSubscription(publisher, *id, notificationName, method, clientData) : 0;
}

int KelEventSubscriber::RemoveSubscriptionsOn(KelBaseUnknown* publisher, const IID& interfaceId,
                                              const char* notificationName, void* clientData) {
  KelInterfaceEvents_var events(
      KelInterfaceEvents_var::Adopt(static_cast<KelInterfaceEvents*>(KelQueryInterface(publisher, interfaceId))));
  if (!events) return 0;
  KelMetaClass* meta = QueryMetaObjectOfInterface(interfaceId);
  // Passes the same interface name as AddSubscription does, so both calls describe a subscription
  // alike.
  return events->RemoveSubscriptionsOn(this, notificationName, meta ? meta->GetName() : nullptr, clientData);
}

int KelEventSubscriber::RemoveSubscriptionsOn(KelBaseUnknown* publisher, const char* interfaceName,
                                              const char* notificationName, void* clientData) {
  const IID* id = IdOfInterfaceNamed(interfaceName);
  return id ? RemoveSubscriptionsOn(publisher, *id, notificationName, clientData) : 0;
}

int KelEventSubscriber::RemoveInterfaceSubscriptions(KelBaseUnknown* publisher, const IID& interfaceId) {
  KelInterfaceEvents_var events(
      KelInterfaceEvents_var::Adopt(static_cast<KelInterfaceEvents*>(KelQueryInterface(publisher, interfaceId))));
  if (!events) return 0;
  KelMetaClass* meta = QueryMetaObjectOfInterface(interfaceId);
  // No notification name or client data is passed, so just the subscriber and the interface name
  // select what goes.
  return events->RemoveInterfaceSubscriptions(this, meta ? meta->GetName() : nullptr);
}

int KelEventSubscriber::RemoveInterfaceSubscriptions(KelBaseUnknown* publisher, const char* interfaceName) {
  const IID* id = IdOfInterfaceNamed(interfaceName);
  return id ? RemoveInterfaceSubscriptions(publisher, *id) : 0;
}
