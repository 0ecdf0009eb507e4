#include "KelComponent.h"

KelBaseUnknown* KelComponent::FindExtension(const KelMetaClass* extensionMeta) const {
  for (const Part& part : _parts)
    if (!part.isTie && part.key == extensionMeta) return part.object;
  return nullptr;
}

KelBaseUnknown* KelComponent::FindTie(const KelMetaClass* interfaceMeta) const {
  for (const Part& part : _parts)
    if (part.isTie && part.key == interfaceMeta) return part.object;
  return nullptr;
}

void KelComponent::ForgetTie(const KelBaseUnknown* tie) {
  for (auto it = _parts.begin(); it != _parts.end(); ++it)
    if (it->isTie && it->object == tie) {
      _parts.erase(it);
      return;
    }
}

bool KelComponent::PopNewest(Part& part) {
  if (_parts.empty()) return false;
  part = _parts.back();
  _parts.pop_back();
  return true;
}

void KelComponent::Add(const void* key, KelBaseUnknown* object, bool isTie) { _parts.push_back(Part{key, object, isTie}); }
