#include "KelCallbackManager.h"

#include <cstring>
#if KEL_CHECK_THREAD
#include <atomic>
#include <string>
#include <thread>
#endif

#include "KelComponent.h"
#include "KelEventSubscriber.h"
#include "KelErrorReport.h"
#include "KelNotification.h"

namespace {

#if KEL_CHECK_THREAD
// The callbacks belong to the thread that made the first one: the table has no lock, so a
// change from a second thread (most often, an object with callbacks freed there) races with a
// dispatch on the first. Checked builds stop it; a plain build would crash later, elsewhere.
void CheckCallbackThread(const char* what) {
  static std::atomic<std::thread::id> owner{};
  std::thread::id expected{};
  const std::thread::id self = std::this_thread::get_id();
  if (owner.compare_exchange_strong(expected, self) || expected == self) return;
  const std::string text = std::string("a callback was ") + what +
                           " on a second thread: callbacks belong to the thread that made the first one; make, "
                           "use and free objects that publish or subscribe to callbacks on that thread only";
  KelFatalErrorSimple(text.c_str(), "platform/KelCallbackManager", __LINE__);
}
#else
void CheckCallbackThread(const char*) {}
#endif

static_assert(sizeof(void*) != 8 || sizeof(KelCallbackRecord) == 64, "a callback record stays at 64 bytes");

bool SameName(const char* kindName, const char* name) { return kindName == name || std::strcmp(kindName, name) == 0; }

}  // namespace

KelCallbackManager& KelCallbackManager::Get() {
  static KelCallbackManager* manager = new KelCallbackManager;  // outlives every publisher
  return *manager;
}

std::uint32_t KelCallbackManager::KindOf(const char* eventName, KelCallbackMethod method) {
  // Subscriptions come in runs of one kind: compare with the last one before hashing.
  if (_lastKind != UINT32_MAX) {
    const Kind& last = _kinds[_lastKind];
    if (last.method == method && std::strcmp(last.eventName, eventName) == 0) return _lastKind;
  }
  // A notification class's own name, where there is one, so that sorting notifications by kind
  // compares addresses.
  const KelMetaClass* meta = QueryMetaObject(eventName);
  const char* name = meta ? meta->GetName() : _names.insert(eventName).first->c_str();
  std::string key(reinterpret_cast<const char*>(&name), sizeof name);
  key.append(reinterpret_cast<const char*>(&method), sizeof method);
  const auto found = _kindIndex.emplace(std::move(key), static_cast<std::uint32_t>(_kinds.size()));
  if (found.second) _kinds.push_back(Kind{name, method});
  _lastKind = found.first->second;
  return _lastKind;
}

KelComponent* KelCallbackManager::ComponentOf(KelBaseUnknown* publisher) const {
  return publisher ? publisher->Main()->Component(false) : nullptr;
}

int KelCallbackManager::Add(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName,
                            KelCallbackMethod method, void* clientData) {
  if (!subscriber || !publisher || !eventName || !method) return 0;
  CheckCallbackThread("added");
  KelComponent* component = publisher->Main()->Component(true);
  KelCallbackChain& chain = subscriber->_callbacks;
  auto* record = new KelCallbackRecord{component->lastCallback, nullptr, chain.last, nullptr, component,
                                       subscriber, clientData, 0, KindOf(eventName, method)};
  _numbers.Assign(record);
  if (component->lastCallback)
    component->lastCallback->publisherNext = record;
  else
    component->firstCallback = record;
  component->lastCallback = record;
  if (chain.last)
    chain.last->subscriberNext = record;
  else
    chain.first = record;
  chain.last = record;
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

void KelCallbackManager::UnlinkFromSubscriber(KelCallbackRecord* record) {
  KelCallbackChain& chain = record->subscriber->_callbacks;
  if (record->subscriberPrevious)
    record->subscriberPrevious->subscriberNext = record->subscriberNext;
  else
    chain.first = record->subscriberNext;
  if (record->subscriberNext)
    record->subscriberNext->subscriberPrevious = record->subscriberPrevious;
  else
    chain.last = record->subscriberPrevious;
}

void KelCallbackManager::Discard(KelCallbackRecord* record) {
  CheckCallbackThread("removed (its publisher or subscriber freed, or the callback taken back)");
  _numbers.Forget(record);
  record->number = 0;
  --_live;
  UnlinkFromSubscriber(record);
  if (_dispatchDepth > 0) {
    _graveyard.push_back(record);  // a running dispatch may stand on it or walk through it
    return;
  }
  if (record->publisherComponent) UnlinkFromPublisher(record);
  delete record;
}

int KelCallbackManager::Remove(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, int number) {
  if (!subscriber || !publisher) return 0;
  KelCallbackRecord* record = _numbers.Find(number);
  if (!record || record->subscriber != subscriber || record->publisherComponent != ComponentOf(publisher)) return 0;
  Discard(record);
  return 1;
}

int KelCallbackManager::RemoveOn(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName,
                                 void* clientData) {
  if (!subscriber) return 0;
  KelComponent* component = ComponentOf(publisher);
  if (!component) return 0;
  int removed = 0;
  for (KelCallbackRecord* r = component->firstCallback; r;) {
    KelCallbackRecord* next = r->publisherNext;
    if (r->number && r->subscriber == subscriber && r->clientData == clientData &&
        (!eventName || SameName(_kinds[r->kind].eventName, eventName))) {
      Discard(r);
      ++removed;
    }
    r = next;
  }
  return removed;
}

int KelCallbackManager::RemoveSubscriber(KelEventSubscriber* subscriber, KelBaseUnknown* publisher) {
  if (!subscriber) return 0;
  const KelComponent* component = ComponentOf(publisher);
  if (publisher && !component) return 0;
  int removed = 0;
  for (KelCallbackRecord* r = subscriber->_callbacks.first; r;) {
    KelCallbackRecord* next = r->subscriberNext;
    if (!component || r->publisherComponent == component) {
      Discard(r);
      ++removed;
    }
    r = next;
  }
  return removed;
}

void KelCallbackManager::RemovePublisherCallbacks(KelComponent* publisher) {
  // The component goes: its list needs no unlinking, only its records' way back to it.
  for (KelCallbackRecord* r = publisher->firstCallback; r;) {
    KelCallbackRecord* next = r->publisherNext;
    r->publisherComponent = nullptr;
    if (r->number) Discard(r);
    r = next;
  }
  publisher->firstCallback = publisher->lastCallback = nullptr;
}

void KelCallbackManager::EndDispatch() {
  if (--_dispatchDepth != 0) return;
  for (KelCallbackRecord* r : _graveyard) {
    if (r->publisherComponent) UnlinkFromPublisher(r);
    delete r;
  }
  _graveyard.clear();
}

int KelCallbackManager::Dispatch(KelBaseUnknown* publisher, KelNotification* notification, const char* eventName) {
  if (!publisher || !notification) return 0;
  KelComponent* component = ComponentOf(publisher);
  if (!component || !component->firstCallback) return 0;
  CheckCallbackThread("dispatched");
  // While a dispatch runs no record leaves its publisher's list, so the newest record at the
  // start bounds the walk, and every record walked stays readable.
  KelCallbackRecord* const newest = component->lastCallback;
  struct DispatchScope {
    KelCallbackManager& manager;
    explicit DispatchScope(KelCallbackManager& m) : manager(m) { ++manager._dispatchDepth; }
    ~DispatchScope() { manager.EndDispatch(); }  // also when a callback throws
  } scope(*this);
  int called = 0;
  for (KelCallbackRecord* r = component->firstCallback;; r = r->publisherNext) {
    if (r->number) {
      const Kind kind = _kinds[r->kind];  // a copy: a callback may add kinds
      if ((eventName && SameName(kind.eventName, eventName)) || notification->IsAKindOf(kind.eventName)) {
        ++called;
        (r->subscriber->*(kind.method))(kind.eventName, publisher, notification, r->clientData, r->number);
      }
    }
    if (r == newest) break;
  }
  return called;
}

int KelCallbackManager::CountCallbacks(KelBaseUnknown* publisher) const {
  const KelComponent* component = ComponentOf(publisher);
  int count = 0;
  for (const KelCallbackRecord* r = component ? component->firstCallback : nullptr; r; r = r->publisherNext)
    if (r->number) ++count;
  return count;
}
