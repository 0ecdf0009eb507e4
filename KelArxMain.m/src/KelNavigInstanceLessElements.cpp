#include "KelNavigInstanceLessElements.h"

#include <utility>
#include <vector>

#include "KelINavigElement.h"

namespace {

std::vector<std::pair<KelInterfaceCreator, const KelMetaClass*>>& Declared() {
  static std::vector<std::pair<KelInterfaceCreator, const KelMetaClass*>> declared;
  return declared;
}

}  // namespace

void KelNavigInstanceLessElements::Declare(KelInterfaceCreator creator, const KelMetaClass* extension) {
  for (const auto& each : Declared())
    if (each.first == creator && each.second == extension) return;
  Declared().emplace_back(creator, extension);
}

bool KelNavigInstanceLessElements::Includes(KelBaseUnknown* element) {
  KelBaseUnknown* main = element->GetImpl(0);
  const KelDictionary::Resolution& how =
      KelDictionary::Get().Resolve(main->GetMetaObject(), KelINavigElement::ClassId());
  if (!how.creator || !how.extension) return false;
  for (const auto& each : Declared())
    if (each.first == how.creator && each.second == how.extension) return true;
  return false;
}
