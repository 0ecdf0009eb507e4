// KelCallbackSubscription: what many callbacks share (who is called, on which event name,
// through which method, with which client data), and the callback signature.
#ifndef KelCallbackSubscription_H
#define KelCallbackSubscription_H

#include <cstddef>
#include <cstdint>

class KelEventSubscriber;
class KelMetaClass;
class KelNotification;
struct KelCallbackChunk;

// The callback signature: event name, publisher, notification, client data, callback number.
using KelCallbackMethod = void (KelEventSubscriber::*)(const char*, void*, KelNotification*, void*, int);

// A subscriber has one subscription per combination of event name, method and client data (the
// navigation controller one for all its elements); it lives while it has records, which sit in
// its chunks.
struct KelCallbackSubscription {
  KelEventSubscriber* subscriber;
  const char* eventName;  // the notification class's own name, else interned by the manager
  // The notification class of that name, so that a dispatch asks by address; null when the name
  // was no class's when the subscription was made (then it is asked by name).
  const KelMetaClass* eventClass;
  // The notification class a dispatch last found to be the event class or to derive from it,
  // and KelMetaClass::BaseChanges() then, so that a run of such notifications asks in two
  // comparisons while no class changes its base; null until then.
  const KelMetaClass* wantedClass;
  std::uint64_t wantedAtBaseChanges;
  KelCallbackMethod method;
  void* clientData;
  KelCallbackSubscription* previous;  // in the subscriber's list
  KelCallbackSubscription* next;
  KelCallbackChunk* firstChunk;  // every chunk of its records
  KelCallbackChunk* withRoom;    // the chunks with a free record
  std::size_t records;           // live records
};

#endif
