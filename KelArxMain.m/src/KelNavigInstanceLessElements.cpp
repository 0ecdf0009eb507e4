#include "KelNavigInstanceLessElements.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "KelINavigElement.h"

namespace {

std::vector<std::pair<KelInterfaceCreator, const KelMetaClass*>>& Declared() {
  static std::vector<std::pair<KelInterfaceCreator, const KelMetaClass*>> declared;
  return declared;
}

// The answer for an element class, while the dictionary's resolutions and the declarations stay:
// a view has one node and one link class, so a few slots suffice.
struct ClassAnswer {
  const KelMetaClass* elementClass = nullptr;
  std::uint64_t generation = 0;
  bool instanceLess = false;
};
constexpr unsigned kAnswerSlots = 4;
ClassAnswer answers[kAnswerSlots];
unsigned nextAnswer = 0;
std::uint64_t declarations = 0;  // the declarations made so far, so that a new one is seen

bool Computed(KelMetaClass* elementClass) {
  const KelDictionary::Resolution& how =
      KelDictionary::Get().Resolve(elementClass, KelINavigElement::ClassId());
  if (!how.creator || !how.extension) return false;
  for (const auto& each : Declared())
    if (each.first == how.creator && each.second == how.extension) return true;
  return false;
}

}  // namespace

void KelNavigInstanceLessElements::Declare(KelInterfaceCreator creator, const KelMetaClass* extension) {
  for (const auto& each : Declared())
    if (each.first == creator && each.second == extension) return;
  Declared().emplace_back(creator, extension);
  ++declarations;
}

bool KelNavigInstanceLessElements::Includes(KelBaseUnknown* element) {
  KelMetaClass* elementClass = element->GetImpl(0)->GetMetaObject();
  const std::uint64_t generation = KelDictionary::Get().Generation() + declarations;
  for (const ClassAnswer& answer : answers)
    if (answer.elementClass == elementClass && answer.generation == generation) return answer.instanceLess;
  const bool instanceLess = Computed(elementClass);
  answers[nextAnswer++ % kAnswerSlots] = ClassAnswer{elementClass, generation, instanceLess};
  return instanceLess;
}
