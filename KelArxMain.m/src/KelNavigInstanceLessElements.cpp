/*
 * Recognises elements that have no instance by comparing how the dictionary resolves their class
 * with a list of declared creator and extension pairs. Includes computes this once per element
 * class and remembers the answer until the dictionary or the declarations change.
 */
#include "KelNavigInstanceLessElements.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "KelINavigElement.h"
#include "KelNavigClassMemo.h"

namespace {

// Built on first use, so a Declare that runs during static initialization finds it ready.
std::vector<std::pair<KelInterfaceCreator, const KelMetaClass*>>& Declared() {
  static std::vector<std::pair<KelInterfaceCreator, const KelMetaClass*>> declared;
  return declared;
}

// The answer for an element class, while the dictionary's resolutions and the declarations stay.
KelNavigClassMemo<const KelMetaClass*, bool>& KnownAnswers() {
  static KelNavigClassMemo<const KelMetaClass*, bool> answers;
  return answers;
}

bool Computed(KelMetaClass* elementClass) {
  const KelDictionary::Resolution& how = KelDictionary::Get().Resolve(elementClass, KelINavigElement::ClassId());
  if (!how.creator || !how.extension) return false;
  for (const auto& each : Declared())
    if (each.first == how.creator && each.second == how.extension) return true;
  return false;
}

}  // namespace

std::uint64_t KelNavigInstanceLessElements::_declarations = 0;

void KelNavigInstanceLessElements::Declare(KelInterfaceCreator creator, const KelMetaClass* extension) {
  // A repeated pair returns before the count goes up, so remembered answers stay usable.
  for (const auto& each : Declared())
    if (each.first == creator && each.second == extension) return;
  Declared().emplace_back(creator, extension);
  ++_declarations;
}

bool KelNavigInstanceLessElements::Includes(KelBaseUnknown* element) {
  KelMetaClass* elementClass = element->GetImpl(0)->GetMetaObject();
  // A change in either number moves the sum: 7 + 2 becomes 7 + 3 after a new Declare.
  const std::uint64_t generation = KelDictionary::Get().Generation() + _declarations;
  if (const bool* known = KnownAnswers().Find(elementClass, generation)) return *known;
  const bool instanceLess = Computed(elementClass);
  KnownAnswers().Keep(elementClass, generation, instanceLess);
  return instanceLess;
}
