#include "KelComponent.h"

KelBaseUnknown* KelComponent::FindBeyondInline(std::uintptr_t keyAndKind) const {
  for (const Slot& slot : *_moreParts)
    if (slot.keyAndKind == keyAndKind) return slot.object;
  return nullptr;
}

void KelComponent::ForgetTie(const KelBaseUnknown* tie) {
  // A short-lived TIE is usually the newest part: look from the newest end.
  for (std::size_t i = Count(); i-- > 0;)
    if ((At(i).keyAndKind & 1u) && At(i).object == tie) {
      EraseAt(i);
      return;
    }
}

bool KelComponent::PopNewest(Part& part) {
  const std::size_t count = Count();
  if (count == 0) return false;
  const Slot& newest = At(count - 1);
  // The key's low bit tags the part's kind; clearing it gives back the key's address.
  part =
      Part{reinterpret_cast<const void*>(newest.keyAndKind & ~std::uintptr_t{1}),  // NOLINT(performance-no-int-to-ptr)
           newest.object, (newest.keyAndKind & 1u) != 0};
  EraseAt(count - 1);
  return true;
}

void KelComponent::Add(const void* key, KelBaseUnknown* object, bool isTie) {
  const Slot slot{Packed(key, isTie), object};
  if (_inlineCount < kInlineParts) {
    _inlineParts[_inlineCount++] = slot;
    return;
  }
  if (!_moreParts) _moreParts.reset(new std::vector<Slot>);
  _moreParts->push_back(slot);
}

void KelComponent::EraseAt(std::size_t index) {
  if (!_moreParts) {
    // Later parts move down one place, keeping the order.
    for (std::size_t i = index + 1; i < _inlineCount; ++i) _inlineParts[i - 1] = _inlineParts[i];
    --_inlineCount;
    return;
  }
  for (std::size_t i = index, count = Count(); i + 1 < count; ++i) At(i) = At(i + 1);
  _moreParts->pop_back();
  if (_moreParts->empty()) _moreParts.reset();
}
