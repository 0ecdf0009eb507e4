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

KelHashObject::~KelHashObject() { FreeSlots(_slots, _capacity); }

KelHashObject::Slot* KelHashObject::NewSlots(std::size_t capacity) {
  return KelLargePageAllocator<Slot>().allocateZeroed(capacity);
}

void KelHashObject::FreeSlots(Slot* slots, std::size_t capacity) {
  if (slots) KelLargePageAllocator<Slot>().deallocate(slots, capacity);
}

void KelHashObject::Use(Slot* slots, std::size_t capacity) {
  _slots = slots;
  _capacity = capacity;
  _mask = capacity - 1;
  _shift = 64 - KelLog2(capacity);
  _count = 0;
  _growAt = capacity / 4 * 3;
  _origin = kNone;
}

void KelHashObject::Allocate(std::size_t capacity) {
  Slot* const slots = NewSlots(capacity);
  FreeSlots(_slots, _capacity);
  Use(slots, capacity);
}

// A key's home takes the top bits of its hash, so doubling sends an entry of old home h to new
// home 2h or 2h+1: walked from an empty old slot, the entries come in nearly the order of their
// new homes, and most go straight to their home or right after the entry placed before them,
// without probing. Entries of one cluster are not sorted by home, though: one whose new home
// lies before the run being laid (there may be a hole there) is placed by probing.
void KelHashObject::Grow() {
  if (!_slots) {
    Allocate(kMinimumCapacity);
    return;
  }
  Slot* const old = _slots;
  const std::size_t oldCapacity = _capacity;
  const std::size_t count = _count;
  std::size_t start = 0;  // an empty old slot: no cluster crosses it
  while (old[start].key) ++start;
  Use(NewSlots(oldCapacity * 2), oldCapacity * 2);
  // Positions in the new table counted from the new home of the old slot after `start`: the
  // walk meets the old homes in order from there, so every new home lies at a position at or
  // after it.
  const std::size_t origin = ((start + 1) * 2) & _mask;
  std::size_t run = 0;   // positions run .. next-1 are all taken
  std::size_t next = 0;  // positions from next on are all free, while next < capacity
  const auto place = [this, origin, &run, &next](const Slot& slot) {
    const std::size_t home = (Home(slot.key) - origin) & _mask;
    std::size_t position;
    if (home >= next) {
      if (home > next) run = home;
      position = home;
      next = home + 1;
    } else if (home >= run && next < _capacity) {
      position = next++;
    } else {
      position = home;
      while (_slots[(origin + position) & _mask].key) position = (position + 1) & _mask;
      if (position == next) ++next;
    }
    _slots[(origin + position) & _mask] = slot;
  };
  for (const Slot* slot = old + start + 1; slot != old + oldCapacity; ++slot)
    if (slot->key) place(*slot);
  for (const Slot* slot = old; slot != old + start; ++slot)
    if (slot->key) place(*slot);
  FreeSlots(old, oldCapacity);
  _count = count;
}

inline void** KelHashObject::Take(void* key, bool& added) {
  std::size_t i = 0;
  if (_growAt) {
    // One probe finds the key or the empty slot it would take.
    for (i = Home(key); _slots[i].key; i = (i + 1) & _mask) {
      if (_slots[i].key == key) {
        added = false;
        return &_slots[i].value;
      }
    }
  }
  if (_count >= _growAt) {
    Grow();
    i = Home(key);
    while (_slots[i].key) i = (i + 1) & _mask;
  }
  _slots[i].key = key;
  _slots[i].value = nullptr;
  ++_count;
  if (_origin != kNone) {
    if (i == _origin) {
      _origin = kNone;
    } else {
      const std::size_t position = (i - _origin) & _mask;
      if (position < _firstHint) _firstHint = position;
    }
  }
  added = true;
  if (_iterating) {
    _iterating = false;
    _walkBroken = true;
  }
  return &_slots[i].value;
}

void*& KelHashObject::TakeNull(bool& added) {
  added = !_hasNullKey;
  if (added) {
    _hasNullKey = true;
    _nullValue = nullptr;
    if (_iterating) {
      _iterating = false;
      _walkBroken = true;
    }
  }
  return _nullValue;
}

int KelHashObject::Insert(void* key, void* value) {
  bool added = false;
  void** stored = key ? Take(key, added) : &TakeNull(added);
  if (added) *stored = value;
  return added ? 1 : 0;
}

void*& KelHashObject::Emplace(void* key, bool& added) { return key ? *Take(key, added) : TakeNull(added); }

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
    FreeSlots(_slots, _capacity);
    _slots = nullptr;
    _capacity = 0;
    _mask = 0;
    _shift = 64;
    _count = 0;
    _growAt = 0;
    _origin = kNone;
  }
}

void KelHashObject::Begin() {
  _iterating = true;
  _walkBroken = false;
  _nullPending = _hasNullKey;
  _produced = kNone;
  _cursor = 0;
  if (!_slots) return;
  if (_origin == kNone) {
    // The map is never full, so an empty slot exists.
    std::size_t i = 0;
    while (_slots[i].key) ++i;
    _origin = i;
    _firstHint = 1;
  }
  while (_firstHint < _capacity && !_slots[SlotAt(_firstHint)].key) ++_firstHint;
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
  for (; _cursor < _capacity; ++_cursor) {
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
