#include "KelCallbackManager.h"

#include <cstring>

#include "KelComponent.h"
#include "KelEventSubscriber.h"
#include "KelNotification.h"

KelCallbackManager& KelCallbackManager::Get() {
  static KelCallbackManager* manager = new KelCallbackManager;  // outlives every publisher
  return *manager;
}

const char* KelCallbackManager::Intern(const char* eventName) {
  // Subscriptions come in runs on the same name: compare with the last one before hashing.
  if (_lastName && std::strcmp(_lastName, eventName) == 0) return _lastName;
  _lastName = _names.insert(eventName).first->c_str();
  return _lastName;
}

int KelCallbackManager::Add(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName,
                            KelCallbackMethod method, void* clientData) {
  if (!subscriber || !publisher || !eventName || !method) return 0;
  KelBaseUnknown* main = publisher->Main();
  KelComponent* component = main->Component(true);
  auto* record = new KelCallbackRecord;
  record->publisherComponent = component;
  record->publisher = main;
  record->subscriber = subscriber;
  record->eventName = Intern(eventName);
  record->method = method;
  record->clientData = clientData;
  record->number = ++_lastNumber;

  record->publisherPrevious = component->lastCallback;
  if (component->lastCallback)
    component->lastCallback->publisherNext = record;
  else
    component->firstCallback = record;
  component->lastCallback = record;

  KelCallbackChain& chain = subscriber->_callbacks;
  record->subscriberPrevious = chain.last;
  if (chain.last)
    chain.last->subscriberNext = record;
  else
    chain.first = record;
  chain.last = record;
  ++_live;
  return record->number;
}

void KelCallbackManager::Unlink(KelCallbackRecord* record, bool fromPublisher, bool fromSubscriber) {
  // Forward links stay as they are: a running dispatch may stand on this record.
  if (fromPublisher) {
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
  if (fromSubscriber) {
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
}

void KelCallbackManager::Discard(KelCallbackRecord* record) {
  record->dead = true;
  --_live;
  if (_dispatchDepth > 0)
    _graveyard.push_back(record);
  else
    delete record;
}

int KelCallbackManager::Remove(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, int number) {
  if (!subscriber || !publisher) return 0;
  // The publisher's list is short; the subscriber's may hold a whole tree's callbacks.
  KelComponent* component = publisher->Main()->Component(false);
  for (KelCallbackRecord* r = component ? component->firstCallback : nullptr; r; r = r->publisherNext)
    if (r->number == number && r->subscriber == subscriber) {
      Unlink(r, true, true);
      Discard(r);
      return 1;
    }
  return 0;
}

int KelCallbackManager::RemoveOn(KelEventSubscriber* subscriber, KelBaseUnknown* publisher, const char* eventName,
                                 void* clientData) {
  if (!subscriber || !publisher) return 0;
  KelComponent* component = publisher->Main()->Component(false);
  if (!component) return 0;
  int removed = 0;
  for (KelCallbackRecord* r = component->firstCallback; r;) {
    KelCallbackRecord* next = r->publisherNext;
    if (r->subscriber == subscriber && r->clientData == clientData &&
        (!eventName || std::strcmp(r->eventName, eventName) == 0)) {
      Unlink(r, true, true);
      Discard(r);
      ++removed;
    }
    r = next;
  }
  return removed;
}

int KelCallbackManager::RemoveSubscriber(KelEventSubscriber* subscriber, KelBaseUnknown* publisher) {
  if (!subscriber) return 0;
  const KelBaseUnknown* main = publisher ? publisher->Main() : nullptr;
  int removed = 0;
  for (KelCallbackRecord* r = subscriber->_callbacks.first; r;) {
    KelCallbackRecord* next = r->subscriberNext;
    if (!main || r->publisher == main) {
      Unlink(r, true, true);
      Discard(r);
      ++removed;
    }
    r = next;
  }
  return removed;
}

void KelCallbackManager::RemovePublisherCallbacks(KelComponent* publisher) {
  for (KelCallbackRecord* r = publisher->firstCallback; r;) {
    KelCallbackRecord* next = r->publisherNext;
    Unlink(r, false, true);
    Discard(r);
    r = next;
  }
  publisher->firstCallback = publisher->lastCallback = nullptr;
}

int KelCallbackManager::Dispatch(KelBaseUnknown* publisher, KelNotification* notification, const char* eventName) {
  if (!publisher || !notification) return 0;
  KelComponent* component = publisher->Main()->Component(false);
  if (!component || !component->firstCallback) return 0;
  const int newest = _lastNumber;  // callbacks added from here on wait for the next dispatch
  // Records removed while any dispatch runs are freed when the outermost one ends, also by an error.
  struct DispatchScope {
    KelCallbackManager& manager;
    explicit DispatchScope(KelCallbackManager& m) : manager(m) { ++manager._dispatchDepth; }
    ~DispatchScope() {
      if (--manager._dispatchDepth != 0) return;
      for (KelCallbackRecord* r : manager._graveyard) delete r;
      manager._graveyard.clear();
    }
  } scope(*this);
  int called = 0;
  for (KelCallbackRecord* r = component->firstCallback; r; r = r->publisherNext) {
    if (r->dead || r->number > newest) continue;
    const bool matches =
        (eventName && std::strcmp(r->eventName, eventName) == 0) || notification->IsAKindOf(r->eventName);
    if (!matches) continue;
    ++called;
    (r->subscriber->*(r->method))(r->eventName, publisher, notification, r->clientData, r->number);
  }
  return called;
}

int KelCallbackManager::CountCallbacks(KelBaseUnknown* publisher) const {
  if (!publisher) return 0;
  const KelComponent* component = publisher->Main()->Component(false);
  int count = 0;
  for (const KelCallbackRecord* r = component ? component->firstCallback : nullptr; r; r = r->publisherNext) ++count;
  return count;
}
