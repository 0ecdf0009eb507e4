#include "KelComponent.h"

const KelComponent::Part* KelComponent::Find(const void* key, bool isTie) const {
  for (std::size_t i = 0, count = Count(); i < count; ++i) {
    const Part& part = At(i);
    if (part.isTie == isTie && part.key == key) return &part;
  }
  return nullptr;
}

KelBaseUnknown* KelComponent::FindExtension(const KelMetaClass* extensionMeta) const {
  const Part* part = Find(extensionMeta, false);
  return part ? part->object : nullptr;
}

KelBaseUnknown* KelComponent::FindTie(const KelMetaClass* interfaceMeta) const {
  const Part* part = Find(interfaceMeta, true);
  return part ? part->object : nullptr;
}

void KelComponent::ForgetTie(const KelBaseUnknown* tie) {
  for (std::size_t i = 0, count = Count(); i < count; ++i)
    if (At(i).isTie && At(i).object == tie) {
      EraseAt(i);
      return;
    }
}

bool KelComponent::PopNewest(Part& part) {
  const std::size_t count = Count();
  if (count == 0) return false;
  part = At(count - 1);
  EraseAt(count - 1);
  return true;
}

void KelComponent::Add(const void* key, KelBaseUnknown* object, bool isTie) {
  const Part part{key, object, isTie};
  if (_inlineCount < kInlineParts)
    _inlineParts[_inlineCount++] = part;
  else
    _moreParts.push_back(part);
}

void KelComponent::EraseAt(std::size_t index) {
  // Later parts move down one place, keeping the order.
  for (std::size_t i = index, count = Count(); i + 1 < count; ++i) At(i) = At(i + 1);
  if (_moreParts.empty()) {
    --_inlineCount;
    return;
  }
  _moreParts.pop_back();
  if (_moreParts.empty()) std::vector<Part>().swap(_moreParts);
}
