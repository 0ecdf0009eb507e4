/*
 * Checks two tables of item pointers that differ in what makes items equal: KelHashTable is given
 * functions that work on names here, KelSysSimpleHashTable functions that work on addresses. The
 * tests insert, look up, walk and remove, and compare with a std::set where the steps are random.
 * The tables hand back the very pointers they were given, so the items must stay alive and in
 * place while a table holds them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "KelHashTable.h"
#include "KelSysSimpleHashTable.h"

namespace {

struct Named {
  std::string name;
};

// Deliberately weak, so that many items share a home slot.
unsigned int HashByLength(void* item) { return static_cast<unsigned int>(static_cast<Named*>(item)->name.size()); }
// Gives 0 for equal and 1 for different; the result says nothing about order.
int CompareByName(void* a, void* b) { return static_cast<Named*>(a)->name == static_cast<Named*>(b)->name ? 0 : 1; }

std::vector<std::unique_ptr<Named>> MakeItems(int count) {
  std::vector<std::unique_ptr<Named>> items;
  // Each item has its own allocation, so its address survives the vector's growth. With 3000
  // items, item1000 to item2999 have eight letters, so 2000 of them share one hash.
  for (int i = 0; i < count; ++i) items.push_back(std::make_unique<Named>(Named{"item" + std::to_string(i)}));
  return items;
}

std::map<void*, int> Walk(const KelHashTable& table) {
  std::map<void*, int> seen;
  // Null asks for the first item and also marks the end of the walk.
  for (void* cur = table.Next(nullptr); cur; cur = table.Next(cur)) ++seen[cur];
  return seen;
}

TEST(HashTable, UsesTheCallersEquality) {
  // All three names have five letters and so the same hash; CompareByName alone tells alpha from
  // gamma.
  KelHashTable table(4, HashByLength, CompareByName);
  Named first{"alpha"};
  Named twin{"alpha"};
  Named other{"gamma"};
  EXPECT_NE(table.Insert(&first), 0);
  EXPECT_EQ(table.Insert(&twin), 0) << "an equal item is present";
  EXPECT_NE(table.Insert(&other), 0);
  EXPECT_EQ(table.Size(), 2);
  EXPECT_EQ(table.Locate(&twin), &first);
  Named probe{"gamma"};
  EXPECT_EQ(table.Remove(&probe), &other) << "Remove gives back the stored item";
  EXPECT_EQ(table.Locate(&other), nullptr);
  EXPECT_EQ(table.Remove(&probe), nullptr);
  EXPECT_EQ(table.Size(), 1);
  EXPECT_EQ(table.Insert(nullptr), 0);
}

class HashTableWalk : public ::testing::TestWithParam<int> {};

TEST_P(HashTableWalk, TakingNextThenRemovingVisitsEachItemOnce) {
  const auto items = MakeItems(GetParam());
  KelHashTable table(0, HashByLength, CompareByName);
  for (const auto& item : items) ASSERT_NE(table.Insert(item.get()), 0);
  std::map<void*, int> visited;
  for (void* cur = table.Next(nullptr); cur;) {
    // The successor must be taken while cur is still stored, because Next gives null for an absent
    // item and the walk would stop early.
    void* next = table.Next(cur);
    ++visited[cur];
    ASSERT_EQ(table.Remove(cur), cur);
    cur = next;
  }
  EXPECT_EQ(visited.size(), items.size());
  for (const auto& [item, count] : visited) EXPECT_EQ(count, 1);
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.Next(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HashTableWalk, ::testing::Values(1, 7, 100, 3000));

TEST(HashTable, StaysExactThroughRemovalsAndReinserts) {
  const auto items = MakeItems(2000);
  KelHashTable table(8, HashByLength, CompareByName);
  std::set<void*> model;
  std::mt19937 random(99);
  for (int step = 0; step < 20000; ++step) {
    void* item = items[random() % items.size()].get();
    if (random() % 2) {
      ASSERT_EQ(table.Insert(item) != 0, model.insert(item).second);
    } else {
      // The set's erase gives 1 or 0, so the table must return the item exactly when the model
      // held it.
      ASSERT_EQ(table.Remove(item), model.erase(item) ? item : nullptr);
    }
  }
  ASSERT_EQ(table.Size(), static_cast<int>(model.size()));
  const std::map<void*, int> seen = Walk(table);
  ASSERT_EQ(seen.size(), model.size());
  for (const auto& [item, count] : seen) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(model.count(item), 1u);
  }
  // Six letters, like item10 to item99, so the search can meet stored items with the same hash and
  // must still reject them.
  Named stranger{"nobody"};
  EXPECT_EQ(table.Next(&stranger), nullptr) << "an absent item has no successor";
  table.RemoveAll();
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.Locate(items[0].get()), nullptr);
  EXPECT_NE(table.Insert(items[0].get()), 0);
}

TEST(SimpleHashTable, HoldsEachAddressOnce) {
  int cells[500];
  KelSysSimpleHashTable table(16, KelSimpleHashIt, KelSimpleHashCompare);
  for (int& cell : cells) EXPECT_NE(table.Insert(&cell), 0);
  for (int& cell : cells) EXPECT_EQ(table.Insert(&cell), 0);
  EXPECT_EQ(table.Size(), 500);
  EXPECT_EQ(table.Locate(&cells[42]), &cells[42]);
  int outside = 0;
  EXPECT_EQ(table.Locate(&outside), nullptr);
  std::set<void*> seen;
  for (void* cur = table.Next(nullptr); cur; cur = table.Next(cur)) EXPECT_TRUE(seen.insert(cur).second);
  EXPECT_EQ(seen.size(), 500u);
}

TEST(SimpleHashTable, HashAndCompareWorkOnAddresses) {
  int a = 0;
  int b = 0;
  EXPECT_EQ(KelSimpleHashCompare(&a, &a), 0);
  EXPECT_NE(KelSimpleHashCompare(&a, &b), 0);
  EXPECT_EQ(KelSimpleHashIt(&a), KelSimpleHashIt(&a));
  std::set<unsigned int> hashes;
  // The addresses lie 16 bytes apart; more than 990 distinct hashes out of 1000 allows at most
  // nine repeats.
  for (std::uintptr_t i = 0; i < 1000; ++i) hashes.insert(KelSimpleHashIt(reinterpret_cast<void*>(0x1000 + i * 16)));
  EXPECT_GT(hashes.size(), 990u) << "aligned neighbouring addresses spread out";
}

}  // namespace
