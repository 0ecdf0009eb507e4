// A component record's parts: order kept across the parts held inside the record and those
// beyond, whichever part is forgotten.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "KelComponent.h"

namespace {

// Distinct addresses standing for parts; never dereferenced.
KelBaseUnknown* Object(int n) {
  return reinterpret_cast<KelBaseUnknown*>(static_cast<std::uintptr_t>(0x1000 + 16 * n));
}
const void* Key(int n) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x9000 + 16 * n)); }

// The objects, newest first, as the component gives them back.
std::vector<KelBaseUnknown*> Drain(KelComponent& component) {
  std::vector<KelBaseUnknown*> objects;
  KelComponent::Part part{};
  while (component.PopNewest(part)) objects.push_back(part.object);
  return objects;
}

struct ForgetCase {
  int parts;      // parts added, TIEs at the odd numbers
  int forgotten;  // the TIE forgotten
};
void PrintTo(const ForgetCase& c, std::ostream* os) { *os << c.parts << " parts, TIE " << c.forgotten << " forgotten"; }

class ComponentParts : public ::testing::TestWithParam<ForgetCase> {};

TEST_P(ComponentParts, ForgettingATieKeepsTheOthersInOrder) {
  KelComponent component;
  for (int n = 0; n < GetParam().parts; ++n) component.Add(Key(n), Object(n), n % 2 == 1);
  component.ForgetTie(Object(GetParam().forgotten));
  EXPECT_EQ(component.FindTie(static_cast<const KelMetaClass*>(Key(GetParam().forgotten))), nullptr);
  for (int n = 0; n < GetParam().parts; ++n) {
    if (n == GetParam().forgotten) continue;
    const auto* key = static_cast<const KelMetaClass*>(Key(n));
    EXPECT_EQ(n % 2 ? component.FindTie(key) : component.FindExtension(key), Object(n)) << n;
    EXPECT_EQ(n % 2 ? component.FindExtension(key) : component.FindTie(key), nullptr) << n;
  }
  std::vector<KelBaseUnknown*> expected;
  for (int n = GetParam().parts - 1; n >= 0; --n)
    if (n != GetParam().forgotten) expected.push_back(Object(n));
  EXPECT_EQ(Drain(component), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ComponentParts,
                         ::testing::Values(ForgetCase{2, 1}, ForgetCase{6, 5}, ForgetCase{7, 1}, ForgetCase{7, 5},
                                           ForgetCase{11, 7}, ForgetCase{11, 9}));

TEST(ComponentPartsGrowth, PartsAddedAfterOthersLeftFollowThem) {
  KelComponent component;
  for (int n = 0; n < 8; ++n) component.Add(Key(n), Object(n), true);
  component.ForgetTie(Object(0));
  component.ForgetTie(Object(6));
  component.Add(Key(8), Object(8), false);
  EXPECT_EQ(Drain(component), (std::vector<KelBaseUnknown*>{Object(8), Object(7), Object(5), Object(4), Object(3),
                                                            Object(2), Object(1)}));
  component.Add(Key(9), Object(9), false);
  EXPECT_EQ(Drain(component), (std::vector<KelBaseUnknown*>{Object(9)}));
}

TEST(ComponentPartsGrowth, APartBeyondTheMostIsRefusedAndTheOthersStay) {
  // Keys are distinct per part, so a component reaches the bound only with as many extension
  // classes and interfaces: the next part is refused with an error, not written past the count.
  constexpr int kMost = 65535;
  KelComponent component;
  for (int n = 0; n < kMost; ++n) component.Add(Key(n), Object(n), true);
  EXPECT_THROW(component.Add(Key(kMost), Object(kMost), true), std::length_error);
  EXPECT_EQ(component.FindTie(static_cast<const KelMetaClass*>(Key(kMost - 1))), Object(kMost - 1));
  EXPECT_EQ(component.FindTie(static_cast<const KelMetaClass*>(Key(kMost))), nullptr);
  EXPECT_EQ(Drain(component).size(), static_cast<std::size_t>(kMost));
}

}  // namespace
