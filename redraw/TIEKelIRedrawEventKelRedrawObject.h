// TIEKelIRedrawEventKelRedrawObject: KelIRedrawEvent on a model object, forwarded to its
// KelRedrawObject. The subscription operations reach the model object's own notifications: the
// subscriber is called back when something is published on the model object. (The redraw
// object's KelEventSubscriber operations of the same names subscribe the redraw object itself
// to others, so they are not what this interface asks for.)
#ifndef TIEKelIRedrawEventKelRedrawObject_H
#define TIEKelIRedrawEventKelRedrawObject_H

#include "KelIRedrawEvent.h"
#include "KelRedrawObject.h"
#include "KelTie.h"

class TIEKelIRedrawEventKelRedrawObject : public KelTie<KelIRedrawEvent, KelRedrawObject> {
 public:
  // A TIE over the redraw object with one reference, its creator's.
  explicit TIEKelIRedrawEventKelRedrawObject(KelRedrawObject* implementation) : KelTie(implementation) {}

  int AddSubscription(KelBaseUnknown* subscriber, const char* notificationName, KelCallbackMethod method,
                      const char* interfaceName, void* clientData) override;
  int RemoveSubscriptionsOn(KelBaseUnknown* subscriber, const char* notificationName, const char* interfaceName,
                            void* clientData) override;
  int RemoveInterfaceSubscriptions(KelBaseUnknown* subscriber, const char* interfaceName) override;
  KelCallbackManager* GetCallbackManager() override { return Impl()->GetCallbackManager(); }

  const char* GetRedrawNotification() override { return Impl()->GetRedrawNotification(); }
  void Redraw() override { Impl()->Redraw(); }
  void CBRedraw(const char* eventName, void* publisher, KelNotification* notification, void* data,
                int callbackNumber) override {
    Impl()->CBRedraw(eventName, publisher, notification, data, callbackNumber);
  }
  void RedrawParent() override { Impl()->RedrawParent(); }
  void RedrawNodeVisu() override { Impl()->RedrawNodeVisu(); }
  void RedrawChildren() override { Impl()->RedrawChildren(); }
  void RedrawChildrenVisu() override { Impl()->RedrawChildrenVisu(); }
};

// The dictionary's creator for KelIRedrawEvent on a KelRedrawObject: a new TIE bound to it, with
// one reference (the component finds the TIE it caches before it asks for a new one).
KelBaseUnknown* CreateTIEKelIRedrawEventKelRedrawObject(KelBaseUnknown* redrawObject);

#endif
