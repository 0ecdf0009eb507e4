/*
 * Exercises a map from Unicode strings to untyped pointers: keys match by content, a lookup hands
 * out the address of the stored value, and a copy has entries of its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "KelStringPointerMap.h"

namespace {

TEST(StringPointerMap, KeysCompareAsStrings) {
  int a = 0;
  int b = 0;
  KelStringPointerMap map;
  EXPECT_TRUE(map.Insert(KelUnicodeString("größe"), &a));
  EXPECT_FALSE(map.Insert(KelUnicodeString(std::string("größe")), &b)) << "present: no change";
  // An absent key gives a null slot, so the result is asserted before it is dereferenced.
  void** slot = map.Locate(KelUnicodeString("größe"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, &a);
  *slot = &b;
  EXPECT_EQ(*map.Locate(KelUnicodeString("größe")), &b) << "the slot is the stored value";
  EXPECT_EQ(map.Locate(KelUnicodeString("grösse")), nullptr);
  EXPECT_TRUE(map.Remove(KelUnicodeString("größe")));
  EXPECT_FALSE(map.Remove(KelUnicodeString("größe")));
  EXPECT_EQ(map.Size(), 0);
}

TEST(StringPointerMap, IteratesPairsAndCopiesIndependently) {
  int a = 0;
  int b = 0;
  KelStringPointerMap map;
  map.Insert(KelUnicodeString("a"), &a);
  map.Insert(KelUnicodeString("b"), &b);
  KelStringPointerMap copy(map);
  map.RemoveAll();
  EXPECT_EQ(map.Size(), 0);
  // Collecting into an ordered std::map keeps the check independent of the iteration order.
  std::map<std::string, void*> pairs;
  for (const auto& [key, value] : copy) pairs[key.Str()] = value;
  EXPECT_EQ(pairs, (std::map<std::string, void*>{{"a", &a}, {"b", &b}}));
}

}  // namespace
