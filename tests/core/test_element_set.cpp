// The elements of one model object: a list, read as one, with the order kept through every
// removal and a reference held on each element.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "KelNavigElementSet.h"
#include "KitModelObject.h"

namespace {

// Stand-ins for elements: distinct components, told apart by their first identifier.
std::vector<KelBaseUnknown_var> MakeElements(int count) {
  std::vector<KelBaseUnknown_var> made;
  for (int i = 0; i < count; ++i) made.emplace_back(KitModelObject::New({"e" + std::to_string(i)}));
  return made;
}

// The positions in `made` of the set's elements, in the set's order.
std::vector<int> Order(const KelNavigElementSet& set, const std::vector<KelBaseUnknown_var>& made) {
  std::vector<int> order;
  for (int position = 1; position <= set.Size(); ++position)
    for (std::size_t i = 0; i < made.size(); ++i)
      if (set[position] == made[i]) order.push_back(static_cast<int>(i));
  return order;
}

struct SetCase {
  const char* name;
  int added;
  std::vector<int> removed;  // indexes into what was added, removed in this order
  std::vector<int> left;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class ElementSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(ElementSet, KeepsTheOrderOfWhatIsLeftAndItsCountsRight) {
  const SetCase& c = GetParam();
  const std::vector<KelBaseUnknown_var> made = MakeElements(c.added);
  KelNavigElementSet set;
  for (const KelBaseUnknown_var& element : made) set.Append(element);
  for (int index : c.removed) EXPECT_GT(set.RemoveValue(made[static_cast<std::size_t>(index)]), 0) << index;
  EXPECT_EQ(Order(set, made), c.left);
  EXPECT_EQ(set.Size(), static_cast<int>(c.left.size()));
  for (std::size_t i = 0; i < c.left.size(); ++i)
    EXPECT_EQ(set.Locate(made[static_cast<std::size_t>(c.left[i])]), static_cast<int>(i) + 1);
  const std::unique_ptr<KelListValKelBaseUnknown_var> list(new KelNavigElementSet(set));
  ASSERT_EQ(list->Size(), set.Size());
  for (int position = 1; position <= set.Size(); ++position) EXPECT_TRUE((*list)[position] == set[position]);
}

INSTANTIATE_TEST_SUITE_P(
    Core, ElementSet,
    ::testing::Values(SetCase{"OneElement", 1, {}, {0}}, SetCase{"OneRemoved", 1, {0}, {}},
                      SetCase{"TwinsKept", 3, {}, {0, 1, 2}}, SetCase{"FirstOfTwinsRemoved", 3, {0}, {1, 2}},
                      SetCase{"MiddleTwinRemoved", 3, {1}, {0, 2}}, SetCase{"LastTwinRemoved", 3, {2}, {0, 1}},
                      SetCase{"AllButTheLastRemoved", 3, {0, 1}, {2}}, SetCase{"AllRemoved", 3, {1, 2, 0}, {}}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

TEST(ElementSetMisses, WhatIsNotThereIsNotFoundAndPositionsOutsideRemoveNothing) {
  const std::vector<KelBaseUnknown_var> made = MakeElements(3);
  KelNavigElementSet set;
  EXPECT_EQ(set.RemoveValue(made[0]), 0);
  set.Append(made[0]);
  set.Append(made[1]);
  EXPECT_EQ(set.Locate(made[2]), 0);
  EXPECT_EQ(set.RemoveValue(made[2]), 0);
  set.RemovePosition(0);
  set.RemovePosition(3);
  EXPECT_EQ(Order(set, made), (std::vector<int>{0, 1}));
  set.Append(made[2]);  // after every removal, a new element still goes last
  set.RemovePosition(1);
  set.Append(made[0]);
  EXPECT_EQ(Order(set, made), (std::vector<int>{1, 2, 0}));
}

TEST(ElementSetMisses, TheSetHoldsAReferenceOnEachElementUntilItIsRemoved) {
  KelBaseUnknown_var element(KitModelObject::New({"held"}));
  auto count = [&] {
    element->AddRef();
    return element->Release();
  };
  const ULONG before = count();
  {
    KelNavigElementSet set;
    set.Append(element);
    set.Append(element);  // the same element twice: a twin shown twice
    EXPECT_EQ(count(), before + 2);
    EXPECT_EQ(set.RemoveValue(element), 1);
    EXPECT_EQ(count(), before + 1);
  }
  EXPECT_EQ(count(), before);
}

}  // namespace
