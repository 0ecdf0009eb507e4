/*
 * Open addressing with linear probing over a power-of-two vector of item pointers. Home picks the
 * slot where a probe starts, and Find, on which Insert, Locate, Remove and Next rely, follows the
 * chain to a null slot. Removal leaves a mark instead of null so that chains stay whole, and
 * Insert counts marks as used so that a null slot remains to stop a probe.
 */
#include "KelHashTable.h"

#include <cstdint>

#include "KelErrorReport.h"
#include "KelHashSizing.h"

namespace {

char tombstoneMark;
// No item can have this address; Find tests for it first, so the caller's compare function never
// receives it.
void* const kTombstone = &tombstoneMark;

constexpr std::size_t kMinimumCapacity = 8;
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// Rebuilt tables start at most 3/8 full, so they double when they need to grow.
std::size_t CapacityFor(std::size_t items) { return KelPowerOfTwoCapacity(items, 3, 8, kMinimumCapacity); }

}  // namespace

unsigned int KelSimpleHashIt(void* pointer) {
  std::uint64_t x = reinterpret_cast<std::uintptr_t>(pointer);
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  return static_cast<unsigned int>(x);
}

int KelSimpleHashCompare(void* a, void* b) { return a == b ? 0 : 1; }

KelHashTable::KelHashTable(int initialSize, KelHashFunction hash, KelCompareFunction compare)
    : _hash(hash), _compare(compare) {
  if (!_hash || !_compare)
    KelFatalErrorSimple("KelHashTable needs a hash and a compare function", "platform/KelHashTable", __LINE__);
  Rebuild(CapacityFor(initialSize > 0 ? static_cast<std::size_t>(initialSize) : 0));
}

bool KelHashTable::IsLive(void* slot) { return slot && slot != kTombstone; }

std::size_t KelHashTable::Home(void* item) const {
  // Callers' hashes are often weak in the low bits; the multiply spreads them over the index.
  return static_cast<std::size_t>((std::uint64_t{_hash(item)} * kGolden) >> _shift);
}

std::size_t KelHashTable::Find(void* item) const {
  if (!item) return kNone;
  for (std::size_t i = Home(item);; i = (i + 1) & _mask) {
    void* const slot = _slots[i];
    if (!slot) return kNone;
    if (slot != kTombstone && _compare(slot, item) == 0) return i;
  }
}

void KelHashTable::Rebuild(std::size_t capacity) {
  std::vector<void*> old(capacity, nullptr);
  old.swap(_slots);
  // Home reads the shift and probing reads the mask, so both must fit the new capacity before
  // items go back in.
  _mask = capacity - 1;
  _shift = 64 - KelLog2(capacity);
  _tombstones = 0;
  for (void* item : old) {
    if (!IsLive(item)) continue;
    std::size_t i = Home(item);
    while (_slots[i]) i = (i + 1) & _mask;
    _slots[i] = item;
  }
}

int KelHashTable::Insert(void* item) {
  if (!item || Find(item) != kNone) return 0;
  // With 8 slots the seventh used one trips this (28 > 24). Six live items then lead to 32 slots;
  // two live items and four marks stay at 8, and the rebuild only sheds the marks.
  if ((_live + _tombstones + 1) * 4 > _slots.size() * 3) Rebuild(CapacityFor(_live + 1));
  std::size_t i = Home(item);
  while (IsLive(_slots[i])) i = (i + 1) & _mask;
  // Reusing a mark is right only because Find has already searched beyond it for an equal item.
  if (_slots[i] == kTombstone) --_tombstones;
  _slots[i] = item;
  ++_live;
  return 1;
}

void* KelHashTable::Locate(void* item) const {
  const std::size_t i = Find(item);
  return i == kNone ? nullptr : _slots[i];
}

void* KelHashTable::Remove(void* item) {
  const std::size_t i = Find(item);
  if (i == kNone) return nullptr;
  void* const stored = _slots[i];
  _slots[i] = kTombstone;
  --_live;
  ++_tombstones;
  return stored;
}

void* KelHashTable::Next(void* previous) const {
  std::size_t from = 0;
  if (previous) {
    const std::size_t at = Find(previous);
    if (at == kNone) return nullptr;
    from = at + 1;
  }
  for (std::size_t i = from; i < _slots.size(); ++i)
    if (IsLive(_slots[i])) return _slots[i];
  return nullptr;
}

// Returns to 8 slots whatever size the constructor was given; the items themselves are not freed.
void KelHashTable::RemoveAll() {
  _slots.assign(kMinimumCapacity, nullptr);
  _mask = kMinimumCapacity - 1;
  _shift = 64 - KelLog2(kMinimumCapacity);
  _live = 0;
  _tombstones = 0;
}
