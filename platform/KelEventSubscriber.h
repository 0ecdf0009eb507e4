// KelEventSubscriber: the base of objects that receive callbacks. Its callbacks go when it dies.
//
//   class Watcher : public KelEventSubscriber {
//    public:
//     void OnSelect(const char*, void* publisher, KelNotification*, void*, int) { ... }
//   };
//   watcher->AddCallback(node, "MySelectNotification", KelCallback(&Watcher::OnSelect));
//   KelCallbackManager::Get().Dispatch(node, &notification);
#ifndef KelEventSubscriber_H
#define KelEventSubscriber_H

#include "KelBaseUnknown.h"
#include "KelCallbackManager.h"

// Turns a member function of a subscriber class into the runtime's callback method.
template <class Subscriber>
KelCallbackMethod KelCallback(void (Subscriber::*method)(const char*, void*, KelNotification*, void*, int)) {
  return static_cast<KelCallbackMethod>(method);
}

// Its subscriptions are kept by the callback manager, not in the object: most subscribers (a
// view's nodes and links) never subscribe, and a flag of the object tells one that does.
class KelEventSubscriber : public KelBaseUnknown {
  KEL_DECLARE_CLASS(KelEventSubscriber)
 public:
  KelEventSubscriber() = default;
  // A copy subscribes to nothing.
  KelEventSubscriber(const KelEventSubscriber& other) : KelBaseUnknown(other) {}
  // Assigning keeps the object's own subscriptions, so a self-assignment changes nothing.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  KelEventSubscriber& operator=(const KelEventSubscriber&) { return *this; }
  ~KelEventSubscriber() override;

  // Gives the callback number, or 0 when nothing was registered.
  virtual int AddCallback(KelBaseUnknown* publisher, const char* eventName, KelCallbackMethod method,
                          void* clientData = nullptr);
  virtual int RemoveCallback(KelBaseUnknown* publisher, int callbackNumber);
  virtual int RemoveCallbacksOn(KelBaseUnknown* publisher, const char* eventName, void* clientData = nullptr);
  // On one publisher, or on every publisher when it is null.
  virtual int RemoveSubscriberCallbacks(KelBaseUnknown* publisher = nullptr);
  virtual KelCallbackManager* GetCallbackManager() const;
  // Subscriptions through the publisher's event interface (a KelInterfaceEvents), by identifier or name.
  virtual int AddSubscription(KelBaseUnknown* publisher, const IID& interfaceId, const char* notificationName,
                              KelCallbackMethod method, void* clientData = nullptr);
  virtual int AddSubscription(KelBaseUnknown* publisher, const char* interfaceName, const char* notificationName,
                              KelCallbackMethod method, void* clientData = nullptr);
  virtual int RemoveSubscriptionsOn(KelBaseUnknown* publisher, const IID& interfaceId, const char* notificationName,
                                    void* clientData = nullptr);
  virtual int RemoveSubscriptionsOn(KelBaseUnknown* publisher, const char* interfaceName, const char* notificationName,
                                    void* clientData = nullptr);
  virtual int RemoveInterfaceSubscriptions(KelBaseUnknown* publisher, const IID& interfaceId);
  virtual int RemoveInterfaceSubscriptions(KelBaseUnknown* publisher, const char* interfaceName);
};

#endif
