#include "KelCallbackNumbers.h"

#include <climits>

#include "KelCallbackManager.h"

namespace {
constexpr std::size_t kInitialSlots = 1024;
}  // namespace

void KelCallbackNumbers::Grow() {
  std::vector<KelCallbackRecord*> old(_slots.empty() ? kInitialSlots : _slots.size() * 2, nullptr);
  old.swap(_slots);
  _mask = _slots.size() - 1;
  // Distinct numbers in distinct slots of the smaller table stay distinct modulo a larger one.
  for (KelCallbackRecord* record : old)
    if (record) _slots[SlotOf(record->number)] = record;
}

int KelCallbackNumbers::Assign(KelCallbackRecord* record) {
  if ((_count + 1) * 4 > _slots.size() * 3) Grow();
  int number = _last;
  do number = number == INT_MAX ? 1 : number + 1;
  while (_slots[SlotOf(number)]);
  _slots[SlotOf(number)] = record;
  ++_count;
  _last = number;
  record->number = number;
  return number;
}

KelCallbackRecord* KelCallbackNumbers::Find(int number) const {
  if (number <= 0 || _slots.empty()) return nullptr;
  KelCallbackRecord* record = _slots[SlotOf(number)];
  return record && record->number == number ? record : nullptr;
}

void KelCallbackNumbers::Forget(const KelCallbackRecord* record) {
  KelCallbackRecord*& slot = _slots[SlotOf(record->number)];
  if (slot != record) return;
  slot = nullptr;
  --_count;
}
