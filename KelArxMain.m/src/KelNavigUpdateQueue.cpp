/*
 * Backs the queue with a deque: pushing at the back and popping at the front leave the other
 * entries' addresses valid.
 */
#include "KelNavigUpdateQueue.h"

KelNavigUpdateEntry* KelNavigUpdateQueue::Append(KelBaseUnknown* implementation, int type) {
  _entries.push_back(KelNavigUpdateEntry{implementation, type});
  return &_entries.back();
}

KelNavigUpdateEntry* KelNavigUpdateQueue::Front() { return _entries.empty() ? nullptr : &_entries.front(); }

void KelNavigUpdateQueue::PopFront() {
  if (!_entries.empty()) _entries.pop_front();
}
