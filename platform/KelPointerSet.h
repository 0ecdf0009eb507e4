// KelPointerSet: a set of addresses, compared as addresses. Iteration order is arbitrary.
#ifndef KelPointerSet_H
#define KelPointerSet_H

#include <unordered_set>

class KelPointerSet {
 public:
  // Walks the pointers in no particular order.
  using const_iterator = std::unordered_set<void*>::const_iterator;

  // True when the pointer was not in the set yet.
  bool Insert(void* pointer) { return _items.insert(pointer).second; }
  bool Locate(void* pointer) const { return _items.count(pointer) != 0; }
  // True when the pointer was in the set.
  bool Remove(void* pointer) { return _items.erase(pointer) != 0; }
  void RemoveAll() { _items.clear(); }
  int Size() const { return static_cast<int>(_items.size()); }

  // The pointers, for range-based for loops.
  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }

 private:
  std::unordered_set<void*> _items;
};

#endif
