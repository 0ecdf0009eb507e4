/*
 * Slow paths of a node's child list: growing its block, closing holes and taking a new order.
 * Remove finds a link's slot from `_position` alone, so each path that shifts links to other slots
 * ends in Renumber, while growth copies slots one to one and needs none.
 */
#include "KelTextViewChildLinks.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "KelObjectPool.h"

namespace {
// A node that has children mostly has several: the first growth steps are skipped.
constexpr std::uint32_t kFirstCapacity = 4;
}  // namespace

void KelTextViewChildLinks::Grow() {
  if (!_slots) {
    Move(kFirstCapacity, 0);
    return;
  }
  // Positions are 32 bits, as the counts.
  if (_slots->capacity > std::numeric_limits<std::uint32_t>::max() / 2)
    throw std::length_error(
        "KelTextViewChildLinks: a node holds at most 2^31 child links; spread them over more nodes");
  // Holes move along as they are: 4 slots with 1 hole become room for 8 with size 4 and holes 1.
  Move(_slots->capacity * 2, _slots->size);
}

void KelTextViewChildLinks::Move(std::uint32_t capacity, std::uint32_t kept) {
  // Made before the old block goes, so a failed allocation leaves the list whole.
  auto* moved = static_cast<Counts*>(KelObjectPool::Allocate(BlockBytes(capacity)));
  Counts* old = _slots;
  _slots = ::new (moved) Counts{kept, capacity, old ? old->holes : 0};
  if (!old) return;
  KelTextViewGraphLink** from = reinterpret_cast<KelTextViewGraphLink**>(reinterpret_cast<char*>(old) + kSlotsOffset);
  std::copy(from, from + kept, Slots());
  KelObjectPool::Free(old, BlockBytes(old->capacity));
}

void KelTextViewChildLinks::FreeSlots() {
  KelObjectPool::Free(_slots, BlockBytes(_slots->capacity));
  _slots = nullptr;
}

void KelTextViewChildLinks::Replace(const std::vector<KelTextViewGraphLink*>& reordered) {
  if (reordered.empty()) {
    Clear();
    return;
  }
  const auto count = static_cast<std::uint32_t>(reordered.size());
  // Nothing is kept, as the copy below fills the slots from `reordered`. A block already large
  // enough is used again.
  if (!_slots || _slots->capacity < count) Move(std::max(count, kFirstCapacity), 0);
  std::copy(reordered.begin(), reordered.end(), Slots());
  _slots->size = count;
  _slots->holes = 0;
  Renumber();
}

void KelTextViewChildLinks::CloseHoles() {
  KelTextViewGraphLink** slots = Slots();
  // The links shift left in order: A, null, C become A, C, the size drops from 3 to 2 and C's
  // position from 3 to 2.
  _slots->size = static_cast<std::uint32_t>(std::remove(slots, slots + _slots->size, nullptr) - slots);
  _slots->holes = 0;
  Renumber();
}

void KelTextViewChildLinks::Renumber() {
  KelTextViewGraphLink** slots = Slots();
  for (std::uint32_t k = 0; k < _slots->size; ++k) slots[k]->_position = k + 1;
}
