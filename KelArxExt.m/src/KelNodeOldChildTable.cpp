/*
 * Maps a key to a chain of entry indexes, using open addressing with linear probing. Each slot
 * holds the ends of its key's chain, and _next links the entries between them. Take moves the head
 * forward but leaves the key in place, so probes for other keys still pass through the slot.
 */
#include "KelNodeOldChildTable.h"

#include <cstdint>

KelNodeOldChildTable::KelNodeOldChildTable(int count) {
  std::size_t size = 16;
  while (size < 2 * static_cast<std::size_t>(count > 0 ? count : 0)) size *= 2;
  _slots.resize(size);
  _mask = size - 1;
  _next.assign(static_cast<std::size_t>(count > 0 ? count : 0), -1);
}

KelNodeOldChildTable::Slot& KelNodeOldChildTable::SlotOf(const KelBaseUnknown* key) {
  // Neighbouring objects differ in their middle bits: the multiply spreads them over the index.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  // The probe ends because Add keeps at least half the slots empty; an unknown key stops at an
  // empty slot, whose first is -1.
  std::size_t at = static_cast<std::size_t>(((bits >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & _mask;
  while (_slots[at].key && _slots[at].key != key) at = (at + 1) & _mask;
  return _slots[at];
}

void KelNodeOldChildTable::Grow() {
  std::vector<Slot> old(_slots.size() * 2);
  old.swap(_slots);
  _mask = _slots.size() - 1;
  // Slots move because the mask changed, but the chains hold entry indexes, so _next stays as it
  // is.
  for (const Slot& each : old)
    if (each.key) SlotOf(each.key) = each;
}

void KelNodeOldChildTable::Add(const KelBaseUnknown* key, int index) {
  if (static_cast<std::size_t>(index) >= _next.size()) _next.resize(static_cast<std::size_t>(index) + 1, -1);
  // Must precede SlotOf, since growing would invalidate the slot reference. With 16 slots, the
  // ninth distinct key doubles them.
  if (2 * (_used + 1) > _slots.size()) Grow();
  Slot& slot = SlotOf(key);
  if (!slot.key) {
    slot.key = key;
    ++_used;
  }
  if (slot.first < 0)
    slot.first = index;
  else
    _next[static_cast<std::size_t>(slot.last)] = index;
  slot.last = index;
}

int KelNodeOldChildTable::Take(const KelBaseUnknown* key) {
  Slot& slot = SlotOf(key);
  const int taken = slot.first;
  if (taken >= 0) slot.first = _next[static_cast<std::size_t>(taken)];
  return taken;
}
