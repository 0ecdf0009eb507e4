// KelRedrawObject: the library's answer to KelIRedrawEvent. It extends every component (its late
// type is KelBaseUnknown), so asking a model object for KelIRedrawEvent gives a TIE that forwards
// here; GetImpl(0) is the model object. Each operation finds the controllers that show the
// object and acts there:
//
//   KelIRedrawEvent_var redraw(model);
//   redraw->Redraw();            // queued: the nodes are updated at the end of the transaction
//   redraw->RedrawNodeVisu();    // text and icon only (at once with ARX_REDRAW_NODE_VISU_SYNCHRO)
//   redraw->RedrawChildren();    // the children of the object's nodes, at once
//   redraw->RedrawChildrenVisu();// text and icon of the nodes just below, at once
//   redraw->RedrawParent();      // Redraw on the model object of every father node
//
// The four last members answer S_OK when they reached a tree, else E_FAIL; through the interface
// they answer nothing.
#ifndef KelRedrawObject_H
#define KelRedrawObject_H

#include "KelEventSubscriber.h"
#include "KelTypes.h"

class KelNotification;

class KelRedrawObject : public KelEventSubscriber {
  KEL_DECLARE_CLASS(KelRedrawObject)
 public:
  // The runtime's creator; the redraw notification's class name, as a static and on the object.
  static KelBaseUnknown* CreateItself() { return new KelRedrawObject; }
  static const char* EvtRedrawNotification();
  const char* GetRedrawNotification();

  // Asks every controller that shows the object for its refresh at the end of the transaction.
  void Redraw();
  // A callback (the runtime's signature) that redraws; its arguments are not used.
  void CBRedraw(const char* eventName, void* publisher, KelNotification* notification, void* data, int callbackNumber);
  HRESULT RedrawParent();
  HRESULT RedrawNodeVisu();
  HRESULT RedrawChildren();
  HRESULT RedrawChildrenVisu();

  // The subscriptions of KelIRedrawEvent: `subscriber` (a KelEventSubscriber) hears what is
  // published on the model object. They give what the callback manager gives (0: nothing done).
  int AddObjectSubscription(KelBaseUnknown* subscriber, const char* notificationName, KelCallbackMethod method,
                            void* clientData);
  int RemoveObjectSubscriptionsOn(KelBaseUnknown* subscriber, const char* notificationName, void* clientData);
  int RemoveObjectSubscriptions(KelBaseUnknown* subscriber);
};

#endif
