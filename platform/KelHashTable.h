// KelHashTable: a set of items that the caller hashes and compares. Removal leaves a tombstone,
// so no item ever moves until the next Insert; that keeps Next(previous) walks exact even when
// the caller removes items as it goes:
//
//   for (void* cur = table.Next(nullptr); cur;) {
//     void* next = table.Next(cur);
//     table.Remove(cur);
//     cur = next;
//   }
//
// An Insert may rebuild the table and so restarts the order; do not insert during a walk.
// Null is not an item: it marks the start and the end of a walk.
#ifndef KelHashTable_H
#define KelHashTable_H

#include <cstddef>
#include <vector>

// Hash and equality of the stored items (equality gives 0 for equal items).
using KelHashFunction = unsigned int (*)(void* item);
using KelCompareFunction = int (*)(void* a, void* b);  // 0 when equal

// Hash and compare for items that are equal only when they are the same address.
unsigned int KelSimpleHashIt(void* pointer);
int KelSimpleHashCompare(void* a, void* b);

class KelHashTable {
 public:
  // An empty table of `initialSize` slots, which hashes and compares items with the given functions.
  KelHashTable(int initialSize, KelHashFunction hash, KelCompareFunction compare);

  // Nonzero when the item was taken; 0 when an equal item is present or the item is null.
  int Insert(void* item);
  // The stored item equal to `item`, or null.
  void* Locate(void* item) const;
  // Removes the stored item equal to `item` and gives it back, or null when there is none.
  void* Remove(void* item);
  // The first item after null, the one after `previous` otherwise, null after the last one or
  // when `previous` is not in the table.
  void* Next(void* previous) const;
  int Size() const { return static_cast<int>(_live); }
  void RemoveAll();

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t Home(void* item) const;
  std::size_t Find(void* item) const;  // slot of the equal item, or kNone
  void Rebuild(std::size_t capacity);
  static bool IsLive(void* slot);

  KelHashFunction _hash;
  KelCompareFunction _compare;
  std::vector<void*> _slots;  // null: never used; a tombstone mark: removed
  std::size_t _mask = 0;
  unsigned int _shift = 64;
  std::size_t _live = 0;
  std::size_t _tombstones = 0;
};

#endif
