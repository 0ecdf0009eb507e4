// KelHashObject: a map from addresses to addresses, on the per-node path of the runtime.
// Open addressing with linear probing over 16-byte slots (power-of-two capacity, at most 3/4
// full) and backward-shift deletion, so lookups never wade through tombstones. The null key is a
// real key, kept outside the slots since a null slot key marks an empty slot.
//
// Iteration: Begin(), then Next() until it gives 0.
//   - Removing the entry that Next just produced, or any entry not produced yet, is safe: the
//     walk neither skips nor repeats other entries. Removing an entry produced earlier than the
//     last one may make the walk skip an entry.
//   - Insert of a new key ends the walk; a Next without a new Begin reports the misuse and gives 0.
//   - Begin() is cheap after many removals from the front (the "take the first entry, remove it,
//     Begin again" flush), because the map keeps a hint of the first occupied slot.
//
//   KelHashObject map(1000);
//   map.Insert(node, view);  map.Get(node) == view;
//   void* k; void* v;  for (map.Begin(); map.Next(k, v);) ...
#ifndef KelHashObject_H
#define KelHashObject_H

#include <cstddef>
#include <cstdint>

#include "KelLargePageAllocator.h"

class KelHashObject {
 public:
  // An empty map; the hint is the number of entries it expects.
  explicit KelHashObject(int sizeHint = 0);
  ~KelHashObject();
  KelHashObject(const KelHashObject&) = delete;
  KelHashObject& operator=(const KelHashObject&) = delete;

  // 1 when the key was new; when it is present the stored value stays and the result is 0.
  int Insert(void* key, void* value);
  // The value stored for `key`, which is added with a null value when absent (`added` says so),
  // in one probe; the reference stays valid until the map next changes.
  void*& Emplace(void* key, bool& added);
  // The value stored for `key`, or null when absent.
  void* Get(void* key) const;
  // True when `key` is present, whatever its value (null included).
  bool Contains(void* key) const { return key ? Find(key) != kNone : _hasNullKey; }
  // Removes `key`; gives the value it had, or null when absent.
  void* RemoveValue(void* key);
  int Size() const { return static_cast<int>(_count) + (_hasNullKey ? 1 : 0); }
  // The bytes its slots take, used or not.
  std::size_t SlotBytes() const { return _capacity * sizeof(Slot); }
  // Empties the map and gives back the memory beyond the size hint.
  void RemoveAll();

  // Starts a walk over the entries, in no particular order; Next gives them one by one.
  void Begin();
  // Nonzero when it produced an entry into `key` and `value`.
  int Next(void*& key, void*& value);

 private:
  struct Slot {
    void* key;
    void* value;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t Home(void* key) const {
    // Each map spreads keys its own way: keys taken in the slot order of another map (objects
    // freed while walking it and then made again from a free list) would otherwise all have
    // neighbouring homes here and pile up in one cluster.
    // Neighbouring addresses share their high bits and differ in a few low ones: fold the high
    // bits down before the multiplication spreads the key, or some allocation strides cluster.
    std::uint64_t k = reinterpret_cast<std::uintptr_t>(key) ^ _seed;
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 29;
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> _shift);
  }
  // The slot of a non-null `key`, or kNone; inline, for Contains on the per-node path.
  std::size_t Find(void* key) const {
    if (!_slots) return kNone;
    for (std::size_t i = Home(key);; i = (i + 1) & _mask) {
      if (_slots[i].key == key) return i;
      if (!_slots[i].key) return kNone;
    }
  }
  std::size_t SlotAt(std::size_t position) const { return (_origin + position) & _mask; }
  // Where a non-null key's value is kept, the key taken with a null value when absent; Insert
  // and Emplace share it inline.
  void** Take(void* key, bool& added);
  void*& TakeNull(bool& added);
  // Empty slots from the large-page allocator (a null key marks an empty slot), and their release.
  static Slot* NewSlots(std::size_t capacity);
  static void FreeSlots(Slot* slots, std::size_t capacity);
  // Takes `slots` as the map's, empty, forgetting the ones it had (the caller frees them).
  void Use(Slot* slots, std::size_t capacity);
  void Allocate(std::size_t capacity);  // fresh empty slots in place of the map's
  void Grow();

  Slot* _slots = nullptr;
  std::size_t _capacity = 0;
  std::uint64_t _seed;
  std::size_t _mask = 0;
  unsigned int _shift = 64;
  std::size_t _count = 0;   // entries in _slots
  std::size_t _growAt = 0;  // the count at which the slots double: 3/4 of them, 0 while there are none
  std::size_t _initialCapacity = 0;
  bool _hasNullKey = false;
  void* _nullValue = nullptr;

  // A walk runs over positions 1 .. capacity-1 counted from `_origin`, an empty slot. Removals
  // never fill a slot and backward shifts never cross an empty one, so entries only ever move
  // to earlier positions of the walk: stepping the cursor back onto the slot of a removed
  // produced entry is all it takes to visit whatever moved into it.
  std::size_t _origin = kNone;    // kNone until chosen; an insert into it or a rehash drops it
  std::size_t _firstHint = 1;     // positions 1 .. _firstHint-1 are empty
  std::size_t _cursor = 0;        // next position to examine
  std::size_t _produced = kNone;  // position of the entry Next produced last
  bool _iterating = false;
  bool _nullPending = false;  // the null key is still to be produced
  bool _walkBroken = false;   // an Insert ended the walk
};

#endif
