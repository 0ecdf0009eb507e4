// KelArxTypedMap<Key, Value>: a typed face over one of the address maps the controller keeps
// (KelHashObject, from a Key* to a Value*), so that the casts through void* live in one place.
// It holds no entry of its own and a null map reads as an empty one.
//
//   KelArxTypedMap<KelNavigInstance, KelBaseUnknown> elements(controller->GetInstancesList());
//   KelBaseUnknown* element = elements.Get(instance);
//   elements.ForEach([](KelNavigInstance* instance, KelBaseUnknown* element) { ... });
#ifndef KelArxTypedMap_H
#define KelArxTypedMap_H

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
