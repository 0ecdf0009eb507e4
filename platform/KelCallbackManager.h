// KelCallbackManager: the process-wide table of callbacks, indexed by publisher identity (the
// publisher's main object), so that adding and removing a callback costs O(1) amortised and a
// dispatch costs only the callbacks of that publisher. A callback number finds its record in one
// step (KelCallbackNumbers), so removal by number walks no list. Callbacks of one subscriber on
// one event name, method and client data share one subscription, found again in a few
// comparisons when the subscriber registers many in a row.
//
// A dispatch survives callbacks that add or remove callbacks, or destroy the publisher, while it
// runs: each running dispatch keeps a cursor (the next record to call and the last one it may
// call), and a record removed meanwhile moves the cursors that stand on it before it is freed.
// A dispatch calls the records up to the publisher's newest one at its start, so callbacks added
// meanwhile wait for the next one.
#ifndef KelCallbackManager_H
#define KelCallbackManager_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KelBaseUnknown.h"
#include "KelCallbackNumbers.h"
#include "KelCallbackRecord.h"
#include "KelCallbackSubscription.h"

class KelComponent;
class KelEventSubscriber;
class KelMetaClass;
class KelNotification;

class KelCallbackManager {
 public:
  // The process's callback manager, made on first use and kept until exit.
  static KelCallbackManager& Get() {
    KelCallbackManager* const manager = _process.load(std::memory_order_acquire);
    return manager ? *manager : Make();
  }

  // Registers a callback; gives its number (positive, and distinct from every other live
  // callback's), or 0 when the publisher, subscriber, event name or method is missing.
  // `entryData` stays with this registration alone (the client data is shared by the
  // subscription): the callback finds it again from its number with EntryData.
  int Add(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName, KelCallbackMethod method,
          void* clientData, void* entryData = nullptr);
  // What the subscriber's live callback of that number on the publisher was registered with;
  // null when there is no such callback.
  void* EntryData(const KelEventSubscriber* subscriber, KelBaseUnknown* publisher, int number) const {
    const KelCallbackRecord* record = _numbers.InSlotOf(number);
    if (!record || record->number != number || !publisher || record->publisherComponent != ComponentOf(publisher))
      return nullptr;
    return record->Subscription()->subscriber == subscriber ? record->entryData : nullptr;
  }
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
  // Whether the object's component is being destroyed: a callback that reaches a dying publisher
  // finds that it grows no new extension.
  static bool IsBeingDestroyed(const KelBaseUnknown* object) {
    return object && (object->Main()->_flags & KelBaseUnknown::Destroying) != 0;
  }
  // How many callbacks are registered in the whole process.
  long GetLiveCount() const { return _live; }

  // For tests of a long-running process: the next number is the one after `number` (numbers
  // wrap from the largest int to 1, passing over those in use).
  void SetLastNumberForTest(int number) { _numbers.SetLast(number); }

 private:
  // A subscription as looked up: what it shares.
  struct SubscriptionKey {
    KelEventSubscriber* subscriber;
    const char* eventName;
    KelCallbackMethod method;
    void* clientData;
    bool operator==(const SubscriptionKey& other) const {
      return subscriber == other.subscriber && eventName == other.eventName && method == other.method &&
             clientData == other.clientData;
    }
  };
  struct SubscriptionKeyHash {
    std::size_t operator()(const SubscriptionKey& key) const;
  };

  KelCallbackManager() = default;
  static KelCallbackManager& Make();
  // The subscriber's subscription for those, made when it has none.
  KelCallbackSubscription* SubscriptionFor(KelEventSubscriber* subscriber, const char* eventName,
                                           KelCallbackMethod method, void* clientData);
  // Frees a subscription left without records.
  void ForgetIfEmpty(KelCallbackSubscription* subscription);
  // A free record of the subscription's, counted as live there (its fields are the caller's).
  static KelCallbackRecord* TakeRecord(KelCallbackSubscription* subscription);
  // A new chunk for the subscription, with room for as many records as it has (4 to 256).
  static KelCallbackChunk* NewChunk(KelCallbackSubscription* subscription);
  // Gives a record back to its chunk, freeing the chunk once it has no live record, and the
  // subscription once it has none.
  void GiveBack(KelCallbackRecord* record);
  // The publisher's component record, or null when it has none (a main object's link).
  static KelComponent* ComponentOf(const KelBaseUnknown* publisher) {
    return publisher ? static_cast<KelComponent*>(publisher->Main()->_link) : nullptr;
  }
  static void UnlinkFromPublisher(KelCallbackRecord* record);
  // Takes a record out of its publisher, moves the running dispatches past it, and gives it back.
  void Discard(KelCallbackRecord* record);
  void DiscardPublished(KelComponent* publisher);  // RemovePublisherCallbacks with callbacks to remove
  // Whether a dispatch of `notification` (of class `notificationClass`) calls the subscription;
  // WantsAfterAll when the subscription's memory of the last class it wanted does not answer.
  static bool Wants(KelCallbackSubscription& subscription, const KelMetaClass* notificationClass,
                    KelNotification* notification, const char* eventName);
  static bool WantsAfterAll(KelCallbackSubscription& subscription, const KelMetaClass* notificationClass,
                            KelNotification* notification, const char* eventName);

  // Where a running dispatch is: the next record it calls (null when it is done) and the last it
  // may call.
  struct DispatchCursor {
    KelCallbackRecord* next;
    KelCallbackRecord* last;
  };

  static std::atomic<KelCallbackManager*> _process;  // null until made: constant-initialised, so usable at load

  std::unordered_set<std::string> _names;
  std::unordered_map<SubscriptionKey, KelCallbackSubscription*, SubscriptionKeyHash> _subscriptions;
  KelCallbackNumbers _numbers;
  long _live = 0;
  std::vector<DispatchCursor> _cursors;  // the running dispatches, the outermost first
};

#endif
