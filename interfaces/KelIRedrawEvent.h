// KelIRedrawEvent: redraw requests on a model object, answered by the redraw object's TIE.
#ifndef KelIRedrawEvent_H
#define KelIRedrawEvent_H

#include "KelArxInterfaceIds.h"
#include "KelInterfaceEvents.h"
#include "KelTie.h"

// Because this derives from KelInterfaceEvents, one pointer serves both to subscribe on the object
// and to ask it for redraws. The requests give no result, so a caller can't tell through this
// interface whether a redraw was carried out.
class KelIRedrawEvent : public KelInterfaceEvents {
  KEL_DECLARE_INTERFACE(KelIRedrawEvent)
 public:
  // The redraw notification's name; redraw requests for the object, its fathers, its text and icon, its
  // children.
  virtual const char* GetRedrawNotification() = 0;
  virtual void Redraw() = 0;
  virtual void CBRedraw(const char* eventName, void* publisher, KelNotification* notification, void* data,
                        int callbackNumber) = 0;
  virtual void RedrawParent() = 0;
  virtual void RedrawNodeVisu() = 0;
  virtual void RedrawChildren() = 0;
  virtual void RedrawChildrenVisu() = 0;
};
using KelIRedrawEvent_var = KelVar<KelIRedrawEvent>;

// The redraw operations of T return a result code; through the interface they return nothing.
template <class T>
class TIEKelIRedrawEvent : public KelTie<KelIRedrawEvent, T> {
 public:
  using KelTie<KelIRedrawEvent, T>::KelTie;
  // T needs no base class in common with the interface: each call is bound by name to a member of
  // T at compile time, so T must have every operation forwarded here. The subscription results
  // come back unchanged.
  int AddSubscription(KelBaseUnknown* subscriber, const char* notificationName, KelCallbackMethod method,
                      const char* interfaceName, void* clientData) override {
    return this->Impl()->AddSubscription(subscriber, notificationName, method, interfaceName, clientData);
  }
  int RemoveSubscriptionsOn(KelBaseUnknown* subscriber, const char* notificationName, const char* interfaceName,
                            void* clientData) override {
    return this->Impl()->RemoveSubscriptionsOn(subscriber, notificationName, interfaceName, clientData);
  }
  int RemoveInterfaceSubscriptions(KelBaseUnknown* subscriber, const char* interfaceName) override {
    return this->Impl()->RemoveInterfaceSubscriptions(subscriber, interfaceName);
  }
  KelCallbackManager* GetCallbackManager() override { return this->Impl()->GetCallbackManager(); }
  const char* GetRedrawNotification() override { return this->Impl()->GetRedrawNotification(); }
  // T's result code is dropped at this point, and likewise in the redraw operations below; code
  // that has to act on a failure must call T directly.
  void Redraw() override { this->Impl()->Redraw(); }
  // The five arguments go on as received and no reference is taken here, so what a null pointer
  // means is up to T.
  void CBRedraw(const char* eventName, void* publisher, KelNotification* notification, void* data,
                int callbackNumber) override {
    this->Impl()->CBRedraw(eventName, publisher, notification, data, callbackNumber);
  }
  void RedrawParent() override { this->Impl()->RedrawParent(); }
  void RedrawNodeVisu() override { this->Impl()->RedrawNodeVisu(); }
  void RedrawChildren() override { this->Impl()->RedrawChildren(); }
  void RedrawChildrenVisu() override { this->Impl()->RedrawChildrenVisu(); }
};

#endif
