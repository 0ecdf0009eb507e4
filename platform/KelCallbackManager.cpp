/*
 * Registers callbacks, removes them and calls them when a publisher sends a notification. Add
 * finds or makes a subscription, takes a record from one of its chunks, numbers it and appends it
 * to the list of the publisher's component, which Dispatch walks from oldest to newest. The
 * removing methods all end in Discard, which moves running dispatches off the record before
 * GiveBack returns it and frees a chunk or subscription left empty. After a Discard or a callback,
 * the record, its chunk and its subscription may therefore all be gone, and loops here read what
 * they need beforehand.
 */
#include "KelCallbackManager.h"

#include <cstring>
#include <functional>
#include <new>
#if KEL_CHECK_THREAD
#include <atomic>
#include <string>
#include <thread>
#endif

#include "KelComponent.h"
#include "KelErrorReport.h"
#include "KelEventSubscriber.h"
#include "KelMetaClass.h"
#include "KelNotification.h"
#include "KelObjectPool.h"

namespace {

#if KEL_CHECK_THREAD
// The callbacks belong to the thread that made the first one: the table has no lock, so a
// change from a second thread (most often, an object with callbacks freed there) races with a
// dispatch on the first. Checked builds stop it; a plain build would crash later, elsewhere.
void CheckCallbackThread(const char* what) {
  static std::atomic<std::thread::id> owner{};
  std::thread::id expected{};
  const std::thread::id self = std::this_thread::get_id();
  // A default id stands for no thread, so the first caller stores its own; when the exchange
  // fails, `expected` holds the owner's id and is compared with this thread's.
  if (owner.compare_exchange_strong(expected, self) || expected == self) return;
  const std::string text = std::string("a callback was ") + what +
                           " on a second thread: callbacks belong to the thread that made the first one; make, "
                           "use and free objects that publish or subscribe to callbacks on that thread only";
  KelFatalErrorSimple(text.c_str(), "platform/KelCallbackManager", __LINE__);
}
#else
void CheckCallbackThread(const char*) {}
#endif

// On a 64-bit platform: four pointers (32 bytes) and two 4-byte integers.
static_assert(sizeof(void*) != 8 || sizeof(KelCallbackRecord) == 40, "a callback record stays at 40 bytes");

constexpr std::size_t kSmallestChunk = 4;
constexpr std::size_t kLargestChunk = 256;

std::size_t ChunkBytes(std::size_t capacity) { return sizeof(KelCallbackChunk) + capacity * sizeof(KelCallbackRecord); }

// Unlinks `item` from a doubly linked list through the given links.
template <class Item>
void Unlink(Item* item, Item*& first, Item* Item::*previous, Item* Item::*next) {
  // The item's own links stay as they were, so it may not be unlinked twice in a row.
  if (item->*previous)
    (item->*previous)->*next = item->*next;
  else
    first = item->*next;
  if (item->*next) (item->*next)->*previous = item->*previous;
}

template <class Item>
void PushFront(Item* item, Item*& first, Item* Item::*previous, Item* Item::*next) {
  // A chunk that rejoins the room list still carries the links it had when it left, so both are
  // overwritten.
  item->*previous = nullptr;
  item->*next = first;
  if (first) first->*previous = item;
  first = item;
}

bool SameName(const char* kindName, const char* name) { return kindName == name || std::strcmp(kindName, name) == 0; }

// Leaves the subscriber out, since Add takes the subscription from that subscriber; the name comes
// last because it may need a strcmp.
bool Matches(const KelCallbackSubscription* subscription, const char* eventName, KelCallbackMethod method,
             void* clientData) {
  return subscription->method == method && subscription->clientData == clientData &&
         SameName(subscription->eventName, eventName);
}

}  // namespace

std::size_t KelCallbackManager::SubscriptionKeyHash::operator()(const SubscriptionKey& key) const {
  // A method pointer may be wider than one word, so its bytes are copied into zeroed words; the
  // extra word takes a remainder, and unused bytes hash alike each time.
  std::size_t methodWords[sizeof(KelCallbackMethod) / sizeof(std::size_t) + 1] = {};
  std::memcpy(methodWords, &key.method, sizeof key.method);
  std::size_t hash = std::hash<const void*>()(key.subscriber);
  const auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
  mix(std::hash<const void*>()(key.eventName));
  mix(std::hash<const void*>()(key.clientData));
  for (std::size_t word : methodWords) mix(word);
  return hash;
}

std::atomic<KelCallbackManager*> KelCallbackManager::_process{nullptr};

KelCallbackManager& KelCallbackManager::Make() {
  static KelCallbackManager* const manager = new KelCallbackManager;  // outlives every publisher
  // Pairs with the acquire load in Get, so a thread that sees the pointer also sees the
  // constructed manager. Threads that meet here get the same object, as a local static is
  // initialised once.
  _process.store(manager, std::memory_order_release);
  return *manager;
}

// Looks the subscription up in the process-wide map and, when it is missing, puts a new one at the
// front of the subscriber's list. Either way it becomes the last one used, which Add tries first.
KelCallbackSubscription* KelCallbackManager::SubscriptionFor(KelEventSubscriber* subscriber, const char* eventName,
                                                             KelCallbackMethod method, void* clientData) {
  // A notification class's own name, where there is one, so that names compare by address.
  const KelMetaClass* meta = QueryMetaObject(eventName);
  // The key compares names by address, so the caller's pointer won't do: equal text could lie at
  // two addresses, or the caller's buffer could go. Strings in an unordered_set keep their place
  // when it rehashes.
  const char* name = meta ? meta->GetName() : _names.insert(eventName).first->c_str();
  const SubscriptionKey key{subscriber, name, method, clientData};
  const auto found = _subscriptions.find(key);
  if (found != _subscriptions.end()) return subscriber->_lastUsedSubscription = found->second;
  auto* subscription = static_cast<KelCallbackSubscription*>(KelObjectPool::Allocate(sizeof(KelCallbackSubscription)));
  try {
    // The map entry comes first because it may throw: at this point the block is still raw memory,
    // in no list, and can simply be freed.
    _subscriptions.emplace(key, subscription);
  } catch (...) {
    KelObjectPool::Free(subscription, sizeof(KelCallbackSubscription));
    throw;
  }
  new (subscription) KelCallbackSubscription{
      subscriber, name, meta, nullptr, 0, method, clientData, nullptr, subscriber->_firstSubscription, nullptr, nullptr, 0};
  if (subscriber->_firstSubscription) subscriber->_firstSubscription->previous = subscription;
  subscriber->_firstSubscription = subscription;
  return subscriber->_lastUsedSubscription = subscription;
}

// Does nothing while records remain, so GiveBack can call it after each record and Add after a
// failed registration.
void KelCallbackManager::ForgetIfEmpty(KelCallbackSubscription* subscription) {
  if (subscription->records) return;
  KelEventSubscriber* subscriber = subscription->subscriber;
  if (subscription->previous)
    subscription->previous->next = subscription->next;
  else
    subscriber->_firstSubscription = subscription->next;
  if (subscription->next) subscription->next->previous = subscription->previous;
  // Add reads this pointer without a look-up, so it must not outlive the subscription.
  if (subscriber->_lastUsedSubscription == subscription) subscriber->_lastUsedSubscription = nullptr;
  // The key is rebuilt from the stored name, whose address is the one hashed at insertion, and
  // before the block holding it is freed.
  _subscriptions.erase(
      SubscriptionKey{subscriber, subscription->eventName, subscription->method, subscription->clientData});
  KelObjectPool::Free(subscription, sizeof(KelCallbackSubscription));
}

KelCallbackChunk* KelCallbackManager::NewChunk(KelCallbackSubscription* subscription) {
  // Runs only when every chunk is full, so a new chunk doubles the room until the limit:
  // capacities go 4, 4, 8, 16 and so on up to 256, then stay at 256.
  const std::size_t capacity = subscription->records < kSmallestChunk
                                   ? kSmallestChunk
                                   : (subscription->records < kLargestChunk ? subscription->records : kLargestChunk);
  auto* chunk = static_cast<KelCallbackChunk*>(KelObjectPool::Allocate(ChunkBytes(capacity)));
  new (chunk) KelCallbackChunk{
      subscription, nullptr, nullptr, nullptr, nullptr, nullptr, static_cast<std::uint32_t>(capacity), 0, 0};
  PushFront(chunk, subscription->firstChunk, &KelCallbackChunk::previous, &KelCallbackChunk::next);
  PushFront(chunk, subscription->withRoom, &KelCallbackChunk::roomPrevious, &KelCallbackChunk::roomNext);
  return chunk;
}

// Prefers a record given back earlier to one never used, and makes a chunk only when no chunk has
// room.
inline KelCallbackRecord* KelCallbackManager::TakeRecord(KelCallbackSubscription* subscription) {
  KelCallbackChunk* chunk = subscription->withRoom;
  if (!chunk) chunk = NewChunk(subscription);
  KelCallbackRecord* record = chunk->free;
  if (record) {
    chunk->free = record->publisherNext;
  } else {
    // Slots from `made` on are raw memory. The offset is stored once and kept through reuse; with
    // 64-bit pointers the header takes 64 bytes, so the first record has offset 64 and the second
    // 104.
    record = &chunk->Records()[chunk->made++];
    record->chunkOffset = static_cast<std::uint32_t>(reinterpret_cast<char*>(record) - reinterpret_cast<char*>(chunk));
  }
  // The room list holds only chunks with a free record, so the chunk leaves it with its last one;
  // a chunk of 4 leaves when `used` goes from 3 to 4.
  if (++chunk->used == chunk->capacity)
    Unlink(chunk, subscription->withRoom, &KelCallbackChunk::roomPrevious, &KelCallbackChunk::roomNext);
  ++subscription->records;
  return record;
}

// Undoes TakeRecord. The record must already be out of the number table and its publisher's list,
// because its number and its `publisherNext` link are overwritten here.
void KelCallbackManager::GiveBack(KelCallbackRecord* record) {
  KelCallbackChunk* chunk = record->Chunk();
  KelCallbackSubscription* subscription = chunk->subscription;
  // Marks the slot as free for RemoveSubscriber, which scans chunks by position.
  record->number = 0;
  --subscription->records;
  // Tests the count before the decrement: a chunk of 4 going from 4 live records to 3 has room
  // again.
  if (chunk->used-- == chunk->capacity)
    PushFront(chunk, subscription->withRoom, &KelCallbackChunk::roomPrevious, &KelCallbackChunk::roomNext);
  if (chunk->used == 0) {
    // A chunk holds at least 4 records, so one that empties had room before and is in both lists.
    Unlink(chunk, subscription->withRoom, &KelCallbackChunk::roomPrevious, &KelCallbackChunk::roomNext);
    Unlink(chunk, subscription->firstChunk, &KelCallbackChunk::previous, &KelCallbackChunk::next);
    KelObjectPool::Free(chunk, ChunkBytes(chunk->capacity));
  } else {
    record->publisherNext = chunk->free;
    chunk->free = record;
  }
  ForgetIfEmpty(subscription);
}

int KelCallbackManager::Add(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName,
                            KelCallbackMethod method, void* clientData, void* entryData) {
  if (!subscriber || !publisher || !eventName || !method) return 0;
  CheckCallbackThread("added");
  KelComponent* component = ComponentOf(publisher);
  if (!component) component = publisher->Main()->Component(true);
  if (!component) return 0;  // a publisher whose parts are gone takes no callback
  // Callbacks come in runs of one kind: the last subscription used is compared first, here.
  KelCallbackSubscription* subscription = subscriber->_lastUsedSubscription;
  if (!subscription || !Matches(subscription, eventName, method, clientData))
    subscription = SubscriptionFor(subscriber, eventName, method, clientData);
  KelCallbackRecord* record = nullptr;
  try {
    record = TakeRecord(subscription);
    // The record points at the publisher's list, but the list doesn't point back until Assign has
    // succeeded; a throw before that leaves the publisher untouched.
    record->publisherPrevious = component->lastCallback;
    record->publisherNext = nullptr;
    record->publisherComponent = component;
    record->entryData = entryData;
    _numbers.Assign(record);
  } catch (...) {
    // With a record in hand, GiveBack also drops a subscription left empty; without one, a
    // subscription just made would stay behind with no records.
    if (record)
      GiveBack(record);
    else
      ForgetIfEmpty(subscription);
    throw;
  }
  // Appending keeps registration order and puts the record beyond the `last` of any dispatch
  // already running on this publisher.
  if (component->lastCallback)
    component->lastCallback->publisherNext = record;
  else
    component->firstCallback = record;
  component->lastCallback = record;
  ++_live;
  return record->number;
}

void KelCallbackManager::UnlinkFromPublisher(KelCallbackRecord* record) {
  KelComponent* component = record->publisherComponent;
  if (record->publisherPrevious)
    record->publisherPrevious->publisherNext = record->publisherNext;
  else
    component->firstCallback = record->publisherNext;
  if (record->publisherNext)
    record->publisherNext->publisherPrevious = record->publisherPrevious;
  else
    component->lastCallback = record->publisherPrevious;
}

void KelCallbackManager::Discard(KelCallbackRecord* record) {
  CheckCallbackThread("removed (its publisher or subscriber freed, or the callback taken back)");
  // Needs the record's number, which GiveBack sets to 0.
  _numbers.Forget(record);
  --_live;
  // A running dispatch that was to call this record next calls the one after it; one that was to
  // stop at it stops at the one before it.
  for (DispatchCursor& cursor : _cursors) {
    // With A, B, C listed and a cursor at next B, last C, removing B moves next to C; removing C
    // then sets next to null and last to A. `next` is settled first because it is compared with
    // the old `last`, and both steps need the record's links intact.
    if (cursor.next == record) cursor.next = record == cursor.last ? nullptr : record->publisherNext;
    if (cursor.last == record) cursor.last = record->publisherPrevious;
  }
  if (record->publisherComponent) UnlinkFromPublisher(record);
  GiveBack(record);
}

int KelCallbackManager::Remove(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, int number) {
  if (!subscriber || !publisher) return 0;
  KelCallbackRecord* record = _numbers.Find(number);
  // A number is unique in the whole process, so one belonging to another subscriber or publisher
  // is found too and must be refused here.
  if (!record || record->Subscription()->subscriber != subscriber ||
      record->publisherComponent != ComponentOf(publisher))
    return 0;
  Discard(record);
  return 1;
}

// The method is not compared: callbacks that differ only in their method all go.
int KelCallbackManager::RemoveOn(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName,
                                 void* clientData) {
  if (!subscriber) return 0;
  KelComponent* component = ComponentOf(publisher);
  if (!component) return 0;
  int removed = 0;
  for (KelCallbackRecord* r = component->firstCallback; r;) {
    // Read before Discard, which reuses the link for the chunk's free list or frees the chunk.
    KelCallbackRecord* next = r->publisherNext;
    const KelCallbackSubscription* subscription = r->Subscription();
    if (subscription->subscriber == subscriber && subscription->clientData == clientData &&
        (!eventName || SameName(subscription->eventName, eventName))) {
      Discard(r);
      ++removed;
    }
    r = next;
  }
  return removed;
}

// With a publisher it walks that publisher's list; without one it goes through the subscriber's
// own subscriptions, chunk by chunk, and needs no publisher.
int KelCallbackManager::RemoveSubscriber(KelEventSubscriber* subscriber, KelBaseUnknown* publisher) {
  if (!subscriber || !subscriber->_firstSubscription) return 0;
  int removed = 0;
  if (publisher) {
    KelComponent* component = ComponentOf(publisher);
    for (KelCallbackRecord* r = component ? component->firstCallback : nullptr; r;) {
      KelCallbackRecord* next = r->publisherNext;
      if (r->Subscription()->subscriber == subscriber) {
        Discard(r);
        ++removed;
      }
      r = next;
    }
    return removed;
  }
  for (KelCallbackSubscription* s = subscriber->_firstSubscription; s;) {
    KelCallbackSubscription* nextSubscription = s->next;  // s goes with its last record
    for (KelCallbackChunk* chunk = s->firstChunk; chunk;) {
      KelCallbackChunk* nextChunk = chunk->next;  // stays: only this chunk's records go here
      KelCallbackRecord* const records = chunk->Records();
      for (std::uint32_t i = 0, made = chunk->made; i < made; ++i) {
        // Slots below `made` have been given out at least once; a number of 0 means the record has
        // been given back.
        if (!records[i].number) continue;
        // Asked beforehand, because discarding the last live record frees the chunk, and neither
        // its header nor its records may be read again.
        const bool chunkGoes = chunk->used == 1;
        Discard(&records[i]);
        ++removed;
        if (chunkGoes) break;
      }
      chunk = nextChunk;
    }
    s = nextSubscription;
  }
  return removed;
}

void KelCallbackManager::RemovePublisherCallbacks(KelComponent* publisher) {
  if (publisher->firstCallback) DiscardPublished(publisher);
}

// Apart from RemovePublisherCallbacks, so that a component without callbacks (most, when they die)
// costs a call and a test.
__attribute__((noinline)) void KelCallbackManager::DiscardPublished(KelComponent* publisher) {
  // The component goes: its list needs no unlinking, only its records' way back to it.
  for (KelCallbackRecord* r = publisher->firstCallback; r;) {
    KelCallbackRecord* next = r->publisherNext;
    // Makes Discard skip the unlinking. The record keeps its `publisherNext`, so a running
    // dispatch is moved along record by record until its last one goes and it ends.
    r->publisherComponent = nullptr;
    Discard(r);
    r = next;
  }
  publisher->firstCallback = publisher->lastCallback = nullptr;
}

// A run of notifications of one class (a removal's, an element's delete events) is answered
// from the subscription's memory, inline; the rest walk the class's bases.
inline bool KelCallbackManager::Wants(KelCallbackSubscription& subscription, const KelMetaClass* notificationClass,
                                      KelNotification* notification, const char* eventName) {
  // Only a yes is remembered, and only until the count of base changes moves; a null class is
  // never answered from memory.
  if (notificationClass == subscription.wantedClass && notificationClass &&
      KelMetaClass::BaseChanges() == subscription.wantedAtBaseChanges)
    return true;
  return WantsAfterAll(subscription, notificationClass, notification, eventName);
}

bool KelCallbackManager::WantsAfterAll(KelCallbackSubscription& subscription, const KelMetaClass* notificationClass,
                                       KelNotification* notification, const char* eventName) {
  // Not remembered, since this yes depends on the name passed to this dispatch and not on the
  // class.
  if (eventName && SameName(subscription.eventName, eventName)) return true;
  // A notification answers by name as its meta-class does, so the walk by address is the same question.
  if (!subscription.eventClass) return notification->IsAKindOf(subscription.eventName) != 0;
  // Read before the walk, so that a change of bases during it leaves the stored count out of date
  // and the next question is walked again.
  const std::uint64_t baseChanges = KelMetaClass::BaseChanges();
  for (const KelMetaClass* m = notificationClass; m; m = m->GetMetaObjectOfBaseClass()) {
    if (m == subscription.eventClass) {
      subscription.wantedClass = notificationClass;
      subscription.wantedAtBaseChanges = baseChanges;
      return true;
    }
  }
  return false;
}

// Asks each record's subscription whether it wants the notification and calls it if so. Callbacks
// may add, remove, dispatch again or destroy the publisher, so after each one the loop relies on
// its cursor, which Discard keeps valid.
int KelCallbackManager::Dispatch(KelBaseUnknown* publisher, KelNotification* notification, const char* eventName) {
  if (!publisher || !notification) return 0;
  KelComponent* component = ComponentOf(publisher);
  if (!component || !component->firstCallback) return 0;
  CheckCallbackThread("dispatched");
  const KelMetaClass* const notificationClass = notification->GetMetaObject();
  KelCallbackRecord* const only = component->firstCallback;
  if (only == component->lastCallback) {
    // One callback: nothing is read after it runs, so it needs no cursor.
    KelCallbackSubscription& subscription = *only->Subscription();
    if (!Wants(subscription, notificationClass, notification, eventName)) return 0;
    (subscription.subscriber->*subscription.method)(subscription.eventName, publisher, notification,
                                                    subscription.clientData, only->number);
    return 1;
  }
  // The cursor is found by its depth: a dispatch inside a callback may move the stack.
  const std::size_t depth = _cursors.size();
  _cursors.push_back(DispatchCursor{component->firstCallback, component->lastCallback});
  struct DispatchScope {
    std::vector<DispatchCursor>& cursors;
    ~DispatchScope() { cursors.pop_back(); }  // also when a callback throws
  } scope{_cursors};
  // Records of one subscription in a row (a subscriber's elements) are asked once.
  const KelCallbackSubscription* asked = nullptr;
  bool wanted = false;
  int called = 0;
  while (KelCallbackRecord* const r = _cursors[depth].next) {
    // Advanced before the call, as `r` may be freed during it; from here on, Discard corrects the
    // cursor if the next record goes.
    _cursors[depth].next = r == _cursors[depth].last ? nullptr : r->publisherNext;
    // Copies: the callback may remove its record, and with the last one the subscription.
    KelCallbackSubscription& subscription = *r->Subscription();
    if (&subscription != asked) {
      wanted = Wants(subscription, notificationClass, notification, eventName);
      asked = &subscription;
    }
    // A refusal holds for the following records of the same subscription, as no callback ran in
    // between; after a call the question is put again.
    if (!wanted) continue;
    KelEventSubscriber* const subscriber = subscription.subscriber;
    const KelCallbackMethod method = subscription.method;
    ++called;
    (subscriber->*method)(subscription.eventName, publisher, notification, subscription.clientData, r->number);
    asked = nullptr;  // the subscription may have gone, and another come at its address
  }
  return called;
}

int KelCallbackManager::CountCallbacks(KelBaseUnknown* publisher) const {
  const KelComponent* component = ComponentOf(publisher);
  int count = 0;
  for (const KelCallbackRecord* r = component ? component->firstCallback : nullptr; r; r = r->publisherNext) ++count;
  return count;
}
