// KelCallbackManager: the process-wide table of callbacks, indexed by publisher identity (the
// publisher's main object), so that adding and removing a callback costs O(1) amortised and a
// dispatch costs only the callbacks of that publisher.
//
// A dispatch survives callbacks that add or remove callbacks, or destroy the publisher, while it
// runs: removed records are unlinked at once but freed only when no dispatch is running, and
// callbacks added during a dispatch are not called by it.
#ifndef KelCallbackManager_H
#define KelCallbackManager_H

#include <string>
#include <unordered_set>
#include <vector>

#include "KelBaseUnknown.h"

class KelComponent;
class KelEventSubscriber;
class KelNotification;

// The callback signature: event name, publisher, notification, client data, callback number.
using KelCallbackMethod = void (KelEventSubscriber::*)(const char*, void*, KelNotification*, void*, int);

struct KelCallbackRecord {
  KelCallbackRecord* publisherPrevious = nullptr;
  KelCallbackRecord* publisherNext = nullptr;
  KelCallbackRecord* subscriberPrevious = nullptr;
  KelCallbackRecord* subscriberNext = nullptr;
  KelComponent* publisherComponent = nullptr;
  KelBaseUnknown* publisher = nullptr;  // the publisher's main object
  KelEventSubscriber* subscriber = nullptr;
  const char* eventName = nullptr;       // interned by the manager
  KelCallbackMethod method = nullptr;
  void* clientData = nullptr;
  int number = 0;
  bool dead = false;
};

// The callbacks one subscriber made, oldest first.
struct KelCallbackChain {
  KelCallbackRecord* first = nullptr;
  KelCallbackRecord* last = nullptr;
};

class KelCallbackManager {
 public:
  static KelCallbackManager& Get();

  // Registers a callback; gives its number (positive, unique in the process), or 0 when the
  // publisher, subscriber, event name or method is missing.
  int Add(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName, KelCallbackMethod method,
          void* clientData);
  // Removes the subscriber's callback of that number on the publisher; 1 when it was there.
  int Remove(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, int number);
  // Removes the subscriber's callbacks on the publisher for that event name and client data
  // (a null event name matches every name); gives how many went.
  int RemoveOn(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName, void* clientData);
  // Removes the subscriber's callbacks on the publisher, or on every publisher when it is null.
  int RemoveSubscriber(KelEventSubscriber* subscriber, KelBaseUnknown* publisher);
  // Removes what a dying publisher publishes.
  void RemovePublisherCallbacks(KelComponent* publisher);

  // Calls, in registration order, every callback of the publisher whose event name is the
  // notification's class or one of its base classes, or equals `eventName`. Gives how many ran.
  int Dispatch(KelBaseUnknown* publisher, KelNotification* notification, const char* eventName = nullptr);

  int CountCallbacks(KelBaseUnknown* publisher) const;  // live callbacks the publisher has
  long GetLiveCount() const { return _live; }

 private:
  KelCallbackManager() = default;
  const char* Intern(const char* eventName);
  void Unlink(KelCallbackRecord* record, bool fromPublisher, bool fromSubscriber);
  void Discard(KelCallbackRecord* record);

  std::unordered_set<std::string> _names;
  const char* _lastName = nullptr;
  int _lastNumber = 0;
  int _dispatchDepth = 0;
  long _live = 0;
  std::vector<KelCallbackRecord*> _graveyard;
};

#endif
