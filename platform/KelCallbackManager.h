// KelCallbackManager: the process-wide table of callbacks, indexed by publisher identity (the
// publisher's main object), so that adding and removing a callback costs O(1) amortised and a
// dispatch costs only the callbacks of that publisher. A callback number finds its record in one
// step (KelCallbackNumbers), so removal by number walks no list.
//
// A dispatch survives callbacks that add or remove callbacks, or destroy the publisher, while it
// runs: while any dispatch runs, a removed record stays in its publisher's list, marked dead,
// and is unlinked and freed when the outermost dispatch ends. A dispatch calls the records up to
// the publisher's newest one at its start, so callbacks added meanwhile wait for the next one.
#ifndef KelCallbackManager_H
#define KelCallbackManager_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KelBaseUnknown.h"
#include "KelCallbackNumbers.h"

class KelComponent;
class KelEventSubscriber;
class KelNotification;

// The callback signature: event name, publisher, notification, client data, callback number.
using KelCallbackMethod = void (KelEventSubscriber::*)(const char*, void*, KelNotification*, void*, int);

// One registration; a tree keeps one or more per node, so it is kept to 64 bytes: the event name
// and method, shared by many callbacks, sit in the manager's table of kinds.
struct KelCallbackRecord {
  KelCallbackRecord* publisherPrevious;
  KelCallbackRecord* publisherNext;
  KelCallbackRecord* subscriberPrevious;
  KelCallbackRecord* subscriberNext;
  KelComponent* publisherComponent;  // null once the publisher died
  KelEventSubscriber* subscriber;
  void* clientData;
  int number;          // 0 once removed
  std::uint32_t kind;  // index in the manager's table of (event name, method)
};

// The callbacks one subscriber made, oldest first.
struct KelCallbackChain {
  KelCallbackRecord* first = nullptr;
  KelCallbackRecord* last = nullptr;
};

class KelCallbackManager {
 public:
  // The process's callback manager, made on first use and kept until exit.
  static KelCallbackManager& Get();

  // Registers a callback; gives its number (positive, and distinct from every other live
  // callback's), or 0 when the publisher, subscriber, event name or method is missing.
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
  // How many callbacks are registered in the whole process.
  long GetLiveCount() const { return _live; }

  // For tests of a long-running process: the next number is the one after `number` (numbers
  // wrap from the largest int to 1, passing over those in use).
  void SetLastNumberForTest(int number) { _numbers.SetLast(number); }

 private:
  struct Kind {
    const char* eventName;  // the notification class's own name, else interned by the manager
    KelCallbackMethod method;
  };

  KelCallbackManager() = default;
  std::uint32_t KindOf(const char* eventName, KelCallbackMethod method);
  KelComponent* ComponentOf(KelBaseUnknown* publisher) const;
  static void UnlinkFromPublisher(KelCallbackRecord* record);
  static void UnlinkFromSubscriber(KelCallbackRecord* record);
  // Takes a live record out: from its subscriber at once, from its publisher once no dispatch runs.
  void Discard(KelCallbackRecord* record);
  void EndDispatch();

  std::unordered_set<std::string> _names;
  std::vector<Kind> _kinds;
  std::unordered_map<std::string, std::uint32_t> _kindIndex;  // name and method bytes to kind
  std::uint32_t _lastKind = UINT32_MAX;
  KelCallbackNumbers _numbers;
  int _dispatchDepth = 0;
  long _live = 0;
  std::vector<KelCallbackRecord*> _graveyard;  // removed while a dispatch ran
};

#endif
