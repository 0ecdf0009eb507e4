#include "KelHashObject.h"

#include <atomic>

#include "KelErrorReport.h"
#include "KelHashSizing.h"

namespace {

constexpr std::size_t kMinimumCapacity = 8;

// At most 3/4 full.
std::size_t CapacityFor(std::size_t entries) { return KelPowerOfTwoCapacity(entries, 3, 4, kMinimumCapacity); }

// A different seed for every map, spread over all 64 bits.
std::uint64_t NextSeed() {
  static std::atomic<std::uint64_t> maps{0};
  return (maps.fetch_add(1, std::memory_order_relaxed) + 1) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

KelHashObject::KelHashObject(int sizeHint)
    : _seed(NextSeed()), _initialCapacity(sizeHint > 0 ? CapacityFor(static_cast<std::size_t>(sizeHint)) : 0) {
  if (_initialCapacity) Allocate(_initialCapacity);
}

void KelHashObject::Allocate(std::size_t capacity) {
  _slots.assign(capacity, Slot{nullptr, nullptr});
  _mask = capacity - 1;
  _shift = 64 - KelLog2(capacity);
  _count = 0;
  _origin = kNone;
}

void KelHashObject::Grow() {
  Slots old;
  old.swap(_slots);
  const std::size_t count = _count;
  Allocate(old.empty() ? kMinimumCapacity : old.size() * 2);
  for (const Slot& slot : old) {
    if (!slot.key) continue;
    std::size_t i = Home(slot.key);
    while (_slots[i].key) i = (i + 1) & _mask;
    _slots[i] = slot;
  }
  _count = count;
}

std::size_t KelHashObject::Find(void* key) const {
  if (_slots.empty()) return kNone;
  for (std::size_t i = Home(key);; i = (i + 1) & _mask) {
    if (_slots[i].key == key) return i;
    if (!_slots[i].key) return kNone;
  }
}

int KelHashObject::Insert(void* key, void* value) {
  bool added = false;
  void*& stored = Emplace(key, added);
  if (added) stored = value;
  return added ? 1 : 0;
}

void*& KelHashObject::Emplace(void* key, bool& added) {
  added = false;
  void** stored = nullptr;
  if (!key) {
    if (_hasNullKey) return _nullValue;
    _hasNullKey = true;
    _nullValue = nullptr;
    stored = &_nullValue;
  } else {
    // One probe finds the key or the empty slot it would take.
    std::size_t i = kNone;
    if (!_slots.empty()) {
      for (i = Home(key); _slots[i].key; i = (i + 1) & _mask)
        if (_slots[i].key == key) return _slots[i].value;
    }
    if ((_count + 1) * 4 > _slots.size() * 3) {
      Grow();
      i = Home(key);
      while (_slots[i].key) i = (i + 1) & _mask;
    }
    _slots[i] = Slot{key, nullptr};
    ++_count;
    if (i == _origin) {
      _origin = kNone;
    } else if (_origin != kNone) {
      const std::size_t position = (i - _origin) & _mask;
      if (position < _firstHint) _firstHint = position;
    }
    stored = &_slots[i].value;
  }
  added = true;
  if (_iterating) {
    _iterating = false;
    _walkBroken = true;
  }
  return *stored;
}

void* KelHashObject::Get(void* key) const {
  if (!key) return _hasNullKey ? _nullValue : nullptr;
  const std::size_t i = Find(key);
  return i == kNone ? nullptr : _slots[i].value;
}

void* KelHashObject::RemoveValue(void* key) {
  if (!key) {
    if (!_hasNullKey) return nullptr;
    _hasNullKey = false;
    _nullPending = false;
    return _nullValue;
  }
  const std::size_t found = Find(key);
  if (found == kNone) return nullptr;
  void* const value = _slots[found].value;
  // Backward shift: pull later entries of the cluster into the hole when their home allows it.
  std::size_t hole = found;
  for (std::size_t j = (found + 1) & _mask; _slots[j].key; j = (j + 1) & _mask) {
    const std::size_t home = Home(_slots[j].key);
    if (((j - home) & _mask) >= ((j - hole) & _mask)) {
      _slots[hole] = _slots[j];
      hole = j;
    }
  }
  _slots[hole] = Slot{nullptr, nullptr};
  --_count;
  if (_iterating && _produced != kNone && SlotAt(_produced) == found) {
    _cursor = _produced;
    _produced = kNone;
  }
  return value;
}

void KelHashObject::RemoveAll() {
  _hasNullKey = false;
  _nullValue = nullptr;
  _iterating = false;
  _walkBroken = false;
  if (_initialCapacity) {
    Allocate(_initialCapacity);
  } else {
    Slots().swap(_slots);
    _mask = 0;
    _shift = 64;
    _count = 0;
    _origin = kNone;
  }
}

void KelHashObject::Begin() {
  _iterating = true;
  _walkBroken = false;
  _nullPending = _hasNullKey;
  _produced = kNone;
  _cursor = 0;
  if (_slots.empty()) return;
  if (_origin == kNone) {
    // The map is never full, so an empty slot exists.
    std::size_t i = 0;
    while (_slots[i].key) ++i;
    _origin = i;
    _firstHint = 1;
  }
  while (_firstHint < _slots.size() && !_slots[SlotAt(_firstHint)].key) ++_firstHint;
  _cursor = _firstHint;
}

int KelHashObject::Next(void*& key, void*& value) {
  if (_walkBroken) {
    KelSysCheckFailureSimple("KelHashObject::Next after an Insert ended the walk; call Begin() again",
                             "platform/KelHashObject", __LINE__);
    _walkBroken = false;
    return 0;
  }
  if (!_iterating) return 0;
  if (_nullPending) {
    _nullPending = false;
    _produced = kNone;
    key = nullptr;
    value = _nullValue;
    return 1;
  }
  for (; _cursor < _slots.size(); ++_cursor) {
    const Slot& slot = _slots[SlotAt(_cursor)];
    if (!slot.key) continue;
    key = slot.key;
    value = slot.value;
    _produced = _cursor++;
    return 1;
  }
  _iterating = false;
  _produced = kNone;
  return 0;
}
