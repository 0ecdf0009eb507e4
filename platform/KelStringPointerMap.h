// KelStringPointerMap: a map from strings (compared as strings) to addresses. Iteration gives
// (key, value) pairs in no particular order.
#ifndef KelStringPointerMap_H
#define KelStringPointerMap_H

#include <unordered_map>

#include "KelUnicodeString.h"

class KelStringPointerMap {
 public:
  // Walks the entries in no particular order.
  using const_iterator = std::unordered_map<KelUnicodeString, void*>::const_iterator;

  // False, and nothing changes, when the key is present.
  bool Insert(const KelUnicodeString& key, void* value) { return _items.emplace(key, value).second; }
  // The slot holding the key's value, or null when absent; valid until that key is removed.
  void** Locate(const KelUnicodeString& key) {
    const auto found = _items.find(key);
    return found == _items.end() ? nullptr : &found->second;
  }
  bool Remove(const KelUnicodeString& key) { return _items.erase(key) != 0; }
  void RemoveAll() { _items.clear(); }
  int Size() const { return static_cast<int>(_items.size()); }

  // The entries, for range-based for loops.
  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }

 private:
  std::unordered_map<KelUnicodeString, void*> _items;
};

#endif
