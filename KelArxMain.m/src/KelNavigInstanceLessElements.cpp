#include "KelNavigInstanceLessElements.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "KelINavigElement.h"

namespace {

std::vector<std::pair<KelInterfaceCreator, const KelMetaClass*>>& Declared() {
  static std::vector<std::pair<KelInterfaceCreator, const KelMetaClass*>> declared;
  return declared;
}

// The answer for an element class, while the dictionary's resolutions and the declarations stay,
// in a slot chosen by the class: a view has one node and one link class, which rarely share one.
struct ClassAnswer {
  const KelMetaClass* elementClass = nullptr;
  std::uint64_t generation = 0;
  bool instanceLess = false;
};
constexpr std::size_t kAnswerSlots = 8;
ClassAnswer answers[kAnswerSlots];

ClassAnswer& AnswerSlotOf(const KelMetaClass* elementClass) {
  const auto key = reinterpret_cast<std::uintptr_t>(elementClass);
  return answers[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 61)];
}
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

std::uint64_t KelNavigInstanceLessElements::Declarations() { return declarations; }

bool KelNavigInstanceLessElements::Includes(KelBaseUnknown* element) {
  KelMetaClass* elementClass = element->GetImpl(0)->GetMetaObject();
  const std::uint64_t generation = KelDictionary::Get().Generation() + declarations;
  ClassAnswer& answer = AnswerSlotOf(elementClass);
  if (answer.elementClass == elementClass && answer.generation == generation) return answer.instanceLess;
  const bool instanceLess = Computed(elementClass);
  answer = ClassAnswer{elementClass, generation, instanceLess};
  return instanceLess;
}
