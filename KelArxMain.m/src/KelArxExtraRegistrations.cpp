#include "KelArxExtraRegistrations.h"

#include "KelNavigInstance.h"

void KelArxExtraRegistrations::Add(KelNavigInstance* instance) { ++_counts[instance]; }

bool KelArxExtraRegistrations::Remove(KelNavigInstance* instance) {
  const auto found = _counts.find(instance);
  if (found == _counts.end()) return false;
  if (--found->second == 0) _counts.erase(found);
  return true;
}

void KelArxExtraRegistrations::ReleaseAll() {
  // Taken out first, so that the table is empty whatever a release sets off.
  std::unordered_map<KelNavigInstance*, std::size_t> counts;
  counts.swap(_counts);
  for (const auto& [instance, count] : counts)
    for (std::size_t left = count; left > 0; --left) instance->Release();
}
