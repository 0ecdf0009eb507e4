// The typed face of the controller's address maps: its walk by key address.
#include <gtest/gtest.h>

#include <vector>

#include "KelArxTypedMap.h"

namespace {

struct Key {
  int id;
};
struct Value {
  int id;
};

TEST(TypedMap, AWalkByAddressVisitsEveryEntryOnceByIncreasingKeyAddress) {
  std::vector<Key> keys(200);
  std::vector<Value> values(200);
  KelHashObject map(8);  // grows while it is filled
  // Filled from the last key down, so that neither the filling order nor the map's own order
  // is the address order.
  for (int i = 199; i >= 0; --i) {
    keys[static_cast<std::size_t>(i)].id = i;
    values[static_cast<std::size_t>(i)].id = i;
    map.Insert(&keys[static_cast<std::size_t>(i)], &values[static_cast<std::size_t>(i)]);
  }
  std::vector<int> visited;
  KelArxTypedMap<Key, Value>(&map).ForEachByAddress([&](Key* key, Value* value) {
    EXPECT_EQ(key->id, value->id);
    visited.push_back(key->id);
  });
  std::vector<int> expected;
  for (int i = 0; i < 200; ++i) expected.push_back(i);  // a vector's elements rise in address
  EXPECT_EQ(visited, expected);
}

TEST(TypedMap, AWalkByAddressMayEmptyTheMapAndANullMapIsEmpty) {
  Key a{1}, b{2};
  Value va{1}, vb{2};
  KelHashObject map;
  map.Insert(&a, &va);
  map.Insert(&b, &vb);
  int visits = 0;
  KelArxTypedMap<Key, Value>(&map).ForEachByAddress([&](Key* key, Value*) {
    ++visits;
    map.RemoveAll();  // the walk goes over what the map held when it began
    EXPECT_TRUE(key == &a || key == &b);
  });
  EXPECT_EQ(visits, 2);
  EXPECT_EQ(map.Size(), 0);
  KelArxTypedMap<Key, Value>(nullptr).ForEachByAddress(
      [](Key*, Value*) { ADD_FAILURE() << "a null map has no entry"; });
}

}  // namespace
