/*
 * Keeps the live callback records in a direct-mapped table that doubles as it fills, owning the
 * slot array but not the records it points to.
 */
#include "KelCallbackNumbers.h"

#include "KelLargePageAllocator.h"

namespace {
constexpr std::size_t kInitialSlots = 1024;
using SlotAllocator = KelLargePageAllocator<KelCallbackRecord*>;
}  // namespace

KelCallbackNumbers::~KelCallbackNumbers() {
  if (_slots) SlotAllocator().deallocate(_slots, _capacity);
}

void KelCallbackNumbers::Grow() {
  const std::size_t capacity = _slots ? _capacity * 2 : kInitialSlots;
  KelCallbackRecord** const slots = SlotAllocator().allocateZeroed(capacity);
  KelCallbackRecord** const old = _slots;
  const std::size_t oldCapacity = _capacity;
  _slots = slots;
  _capacity = capacity;
  _mask = capacity - 1;
  // 1024 slots give 768, so the 769th live number doubles the table, and Assign's scan always
  // meets an empty slot.
  _growAt = capacity / 4 * 3;
  if (!old) return;
  // Distinct numbers in distinct slots of the smaller table stay distinct modulo a larger one.
  for (std::size_t i = 0; i < oldCapacity; ++i)
    if (KelCallbackRecord* record = old[i]) _slots[SlotOf(record->number)] = record;
  SlotAllocator().deallocate(old, oldCapacity);
}

KelCallbackRecord* KelCallbackNumbers::Find(int number) const {
  KelCallbackRecord* record = InSlotOf(number);
  // With 1024 slots, numbers 1 and 1025 share slot 1, so the stored number decides.
  return record && record->number == number ? record : nullptr;
}

void KelCallbackNumbers::Forget(const KelCallbackRecord* record) {
  KelCallbackRecord*& slot = _slots[SlotOf(record->number)];
  if (slot != record) return;
  slot = nullptr;
  --_count;
}
