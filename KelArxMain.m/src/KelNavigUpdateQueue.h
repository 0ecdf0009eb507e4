// KelNavigUpdateQueue: a controller's update-list entries in the order they were put. The flush
// takes them in that order: objects queued one after the other mostly sit one after the other
// in memory, where the order of an address map would jump about a large list. Entries put
// during a flush come after the others, so the same flush takes them too. The controller's
// address map finds the entry of an object; the queue owns the entries.
//
//   KelNavigUpdateEntry* entry = queue.Append(implementation, KelNavigFullUpdate);
//   while (KelNavigUpdateEntry* front = queue.Front()) { ...; queue.PopFront(); }
#ifndef KelNavigUpdateQueue_H
#define KelNavigUpdateQueue_H

#include <deque>

#include "KelNavigUpdateEntry.h"

class KelNavigUpdateQueue {
 public:
  // The entry stays where it is until it is taken.
  KelNavigUpdateEntry* Append(KelBaseUnknown* implementation, int type);
  // The oldest entry not taken yet, or null.
  KelNavigUpdateEntry* Front();
  // Takes the front entry (the others stay where they are).
  void PopFront();

  // Visits every entry not taken yet, oldest first, then forgets them all.
  template <class Visit>
  void Drain(Visit&& visit) {
    std::deque<KelNavigUpdateEntry> entries;
    entries.swap(_entries);
    for (KelNavigUpdateEntry& entry : entries) visit(entry);
  }

 private:
  std::deque<KelNavigUpdateEntry> _entries;
};

#endif
