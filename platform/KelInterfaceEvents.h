// KelInterfaceEvents: the base of event-publishing interfaces. KelPublisherOf<Interface>
// implements its four operations on the callback manager, with the component as publisher.
//
//   class MyNodeEvents : public KelPublisherOf<KelIMyEvents> { ... };
//   events->Publish(&notification);   // reaches every callback subscribed on the component
#ifndef KelInterfaceEvents_H
#define KelInterfaceEvents_H

#include "KelBaseUnknown.h"
#include "KelCallbackManager.h"
#include "KelEventSubscriber.h"
#include "KelVar.h"

extern const IID IID_KelInterfaceEvents;

class KelInterfaceEvents : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelInterfaceEvents)
 public:
  // Subscriptions to the notifications of the component that answers the interface, and its callback manager.
  virtual int AddSubscription(KelBaseUnknown* subscriber, const char* notificationName, KelCallbackMethod method,
                              const char* interfaceName, void* clientData) = 0;
  virtual int RemoveSubscriptionsOn(KelBaseUnknown* subscriber, const char* notificationName, const char* interfaceName,
                                    void* clientData) = 0;
  virtual int RemoveInterfaceSubscriptions(KelBaseUnknown* subscriber, const char* interfaceName) = 0;
  virtual KelCallbackManager* GetCallbackManager() = 0;
};
using KelInterfaceEvents_var = KelVar<KelInterfaceEvents>;

// Implements KelInterfaceEvents for an interface derived from it; the subscriber must be a
// KelEventSubscriber.
template <class EventsInterface>
class KelPublisherOf : public EventsInterface {
 public:
  int AddSubscription(KelBaseUnknown* subscriber, const char* notificationName, KelCallbackMethod method,
                      const char* /*interfaceName*/, void* clientData) override {
    KelEventSubscriber* s = dynamic_cast<KelEventSubscriber*>(subscriber);
    return s ? KelCallbackManager::Get().Add(s, this, notificationName, method, clientData) : 0;
  }
  int RemoveSubscriptionsOn(KelBaseUnknown* subscriber, const char* notificationName, const char* /*interfaceName*/,
                            void* clientData) override {
    KelEventSubscriber* s = dynamic_cast<KelEventSubscriber*>(subscriber);
    return s ? KelCallbackManager::Get().RemoveOn(s, this, notificationName, clientData) : 0;
  }
  int RemoveInterfaceSubscriptions(KelBaseUnknown* subscriber, const char* /*interfaceName*/) override {
    KelEventSubscriber* s = dynamic_cast<KelEventSubscriber*>(subscriber);
    return s ? KelCallbackManager::Get().RemoveSubscriber(s, this) : 0;
  }
  KelCallbackManager* GetCallbackManager() override { return &KelCallbackManager::Get(); }

  // Sends a notification to the component's callbacks; gives how many ran.
  int Publish(KelNotification* notification) { return KelCallbackManager::Get().Dispatch(this, notification); }
};

#endif
