// KelNodeOldChildTable: entries by the model object each shows, for the matching of a node's old
// and fresh children: one look-up per child. A model object may show more than once; each
// look-up takes the first entry left with it, in the order they were added. Keys and chains sit
// in flat arrays that grow as entries come: a look-up reads one slot, most often.
//
//   KelNodeOldChildTable table(3);
//   table.Add(a, 0); table.Add(b, 1); table.Add(a, 2);
//   table.Take(a);   // 0, then 2, then -1
#ifndef KelNodeOldChildTable_H
#define KelNodeOldChildTable_H

#include <cstddef>
#include <vector>

class KelBaseUnknown;

class KelNodeOldChildTable {
 public:
  // Room for about `count` entries before the table grows.
  explicit KelNodeOldChildTable(int count);
  // Adds entry `index` (0 or more) with the non-null `key`, after the entries added before.
  void Add(const KelBaseUnknown* key, int index);
  // Takes the first entry left with `key`: its index, or -1 when none is left.
  int Take(const KelBaseUnknown* key);

 private:
  struct Slot {
    const KelBaseUnknown* key = nullptr;  // null: an empty slot
    int first = -1;                       // the first entry left with this key, -1 when none
    int last = -1;                        // the last entry added with this key
  };
  Slot& SlotOf(const KelBaseUnknown* key);
  void Grow();

  std::vector<Slot> _slots;  // a power of two, at most half full
  std::size_t _mask = 0;
  std::size_t _used = 0;
  std::vector<int> _next;  // per entry: the next entry with the same key, -1 at the end
};

#endif
