// KelArxTypedMap<Key, Value>: a typed face over one of the address maps the controller keeps
// (KelHashObject, from a Key* to a Value*), so that the casts through void* live in one place.
// It holds no entry of its own and a null map reads as an empty one.
//
//   KelArxTypedMap<KelNavigInstance, KelBaseUnknown> elements(controller->GetInstancesList());
//   KelBaseUnknown* element = elements.Get(instance);
//   elements.ForEach([](KelNavigInstance* instance, KelBaseUnknown* element) { ... });
#ifndef KelArxTypedMap_H
#define KelArxTypedMap_H

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "KelHashObject.h"

template <class Key, class Value>
class KelArxTypedMap {
 public:
  explicit KelArxTypedMap(KelHashObject* map) : _map(map) {}

  Value* Get(Key* key) const { return _map ? static_cast<Value*>(_map->Get(key)) : nullptr; }

  // Visits every entry once. The visit may remove the entry it is given, and nothing else.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    if (!_map) return;
    void* key = nullptr;
    void* value = nullptr;
    for (_map->Begin(); _map->Next(key, value);) visit(static_cast<Key*>(key), static_cast<Value*>(value));
  }

  // Visits the entries the map holds now, by increasing key address: objects made one after the
  // other mostly sit one after the other, so a walk over a large map touches memory in order
  // where the map's own order would jump about.
  template <class Visit>
  void ForEachByAddress(Visit&& visit) const {
    std::vector<std::pair<Key*, Value*>> entries;
    entries.reserve(_map ? static_cast<std::size_t>(_map->Size()) : 0);
    ForEach([&entries](Key* key, Value* value) { entries.emplace_back(key, value); });
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return std::less<Key*>()(a.first, b.first); });
    for (const auto& [key, value] : entries) visit(key, value);
  }

  // The entry a new walk gives first; false when the map is empty.
  bool First(Key*& key, Value*& value) const {
    void* rawKey = nullptr;
    void* rawValue = nullptr;
    if (!_map) return false;
    _map->Begin();
    if (!_map->Next(rawKey, rawValue)) return false;
    key = static_cast<Key*>(rawKey);
    value = static_cast<Value*>(rawValue);
    return true;
  }

 private:
  KelHashObject* _map;
};

#endif
