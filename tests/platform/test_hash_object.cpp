#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "KelErrorReport.h"
#include "KelHashObject.h"

namespace {

// Keys shaped like heap addresses: aligned, close together.
void* Key(std::uintptr_t n) { return reinterpret_cast<void*>(0x10000 + n * 16); }
void* Value(std::uintptr_t n) { return reinterpret_cast<void*>(n * 8 + 1); }

// Every entry a full walk produces, counted.
std::map<void*, int> Walk(KelHashObject& map) {
  std::map<void*, int> seen;
  void* key;
  void* value;
  for (map.Begin(); map.Next(key, value);) ++seen[key];
  return seen;
}

TEST(HashObject, InsertKeepsTheFirstValue) {
  KelHashObject map;
  EXPECT_EQ(map.Insert(Key(1), Value(1)), 1);
  EXPECT_EQ(map.Insert(Key(1), Value(2)), 0);
  EXPECT_EQ(map.Get(Key(1)), Value(1));
  EXPECT_EQ(map.Get(Key(2)), nullptr);
  EXPECT_EQ(map.Size(), 1);
  EXPECT_EQ(map.RemoveValue(Key(1)), Value(1));
  EXPECT_EQ(map.RemoveValue(Key(1)), nullptr);
  EXPECT_EQ(map.Size(), 0);
  EXPECT_EQ(map.Get(Key(1)), nullptr);
}

TEST(HashObject, EmplaceAddsANullValueOnceAndGivesTheStoredOneAfter) {
  KelHashObject map(2);
  for (void* key : {Key(5), static_cast<void*>(nullptr)}) {
    bool added = false;
    void*& slot = map.Emplace(key, added);
    EXPECT_TRUE(added);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(map.Contains(key));
    slot = Value(5);
    EXPECT_EQ(map.Get(key), Value(5));
    EXPECT_EQ(map.Emplace(key, added), Value(5));
    EXPECT_FALSE(added);
    EXPECT_EQ(map.Insert(key, Value(6)), 0);
  }
  EXPECT_EQ(map.Size(), 2);
  // Growing keeps every value written through a slot.
  for (std::uintptr_t n = 100; n < 1100; ++n) {
    bool added = false;
    map.Emplace(Key(n), added) = Value(n);
    ASSERT_TRUE(added) << n;
  }
  for (std::uintptr_t n = 100; n < 1100; ++n) ASSERT_EQ(map.Get(Key(n)), Value(n)) << n;
  EXPECT_EQ(map.Get(nullptr), Value(5));
  EXPECT_EQ(map.Size(), 1002);
}

TEST(HashObject, NullIsARealKey) {
  KelHashObject map(4);
  EXPECT_EQ(map.Get(nullptr), nullptr);
  EXPECT_EQ(map.Insert(nullptr, Value(7)), 1);
  EXPECT_EQ(map.Insert(nullptr, Value(8)), 0);
  map.Insert(Key(3), Value(3));
  EXPECT_EQ(map.Size(), 2);
  EXPECT_EQ(map.Get(nullptr), Value(7));
  const std::map<void*, int> seen = Walk(map);
  EXPECT_EQ(seen, (std::map<void*, int>{{nullptr, 1}, {Key(3), 1}}));
  EXPECT_EQ(map.RemoveValue(nullptr), Value(7));
  EXPECT_EQ(map.Size(), 1);
  EXPECT_EQ(map.Get(nullptr), nullptr);
}

TEST(HashObject, MatchesAModelWhileGrowingToHundredThousand) {
  KelHashObject map;
  std::unordered_map<void*, void*> model;
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::uintptr_t> pick(0, 150000);
  while (model.size() < 100000) {
    const std::uintptr_t n = pick(random);
    if (random() % 4 == 0) {
      const auto found = model.find(Key(n));
      void* expected = found == model.end() ? nullptr : found->second;
      ASSERT_EQ(map.RemoveValue(Key(n)), expected) << n;
      model.erase(Key(n));
    } else {
      const bool isNew = model.emplace(Key(n), Value(n)).second;
      ASSERT_EQ(map.Insert(Key(n), Value(n)), isNew ? 1 : 0) << n;
    }
  }
  ASSERT_EQ(map.Size(), static_cast<int>(model.size()));
  for (std::uintptr_t n = 0; n <= 150000; ++n) {
    const auto found = model.find(Key(n));
    ASSERT_EQ(map.Get(Key(n)), found == model.end() ? nullptr : found->second) << n;
  }
  const std::map<void*, int> seen = Walk(map);
  ASSERT_EQ(seen.size(), model.size());
  for (const auto& [key, count] : seen) {
    ASSERT_EQ(count, 1);
    ASSERT_EQ(model.count(key), 1u);
  }
}

// Doubling lays the entries out again in one pass; whatever the keys' shape, every entry must
// stay reachable from its home, through later removals (whose backward shifts rely on it) and
// through a walk that removes what it produces.
struct GrowthCase {
  const char* name;
  std::uintptr_t stride;  // distance between keys; 0 for random ones
};

void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

class HashObjectGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(HashObjectGrowth, EveryEntryStaysFoundAcrossDoublingsAndRemovals) {
  const GrowthCase c = GetParam();
  std::mt19937_64 random(99);
  std::vector<void*> keys;
  for (std::uintptr_t n = 0; n < 40000; ++n)
    keys.push_back(reinterpret_cast<void*>(c.stride ? 0x10000 + n * c.stride : (random() | 1)));
  KelHashObject map;
  std::size_t slotBytes = map.SlotBytes();
  int doublings = 0;
  for (std::size_t n = 0; n < keys.size(); ++n) {
    ASSERT_EQ(map.Insert(keys[n], Value(n)), 1) << n;
    if (map.SlotBytes() == slotBytes) continue;
    // Right after each doubling, every entry so far is found.
    slotBytes = map.SlotBytes();
    ++doublings;
    for (std::size_t k = 0; k <= n; ++k) ASSERT_EQ(map.Get(keys[k]), Value(k)) << n << " " << k;
  }
  ASSERT_GE(doublings, 13);
  // Every third goes; the others stay found.
  for (std::size_t n = 0; n < keys.size(); n += 3) ASSERT_EQ(map.RemoveValue(keys[n]), Value(n)) << n;
  for (std::size_t n = 0; n < keys.size(); ++n) ASSERT_EQ(map.Get(keys[n]), n % 3 ? Value(n) : nullptr) << n;
  // A walk that removes every entry it produces sees each once.
  std::map<void*, int> produced;
  void* key;
  void* value;
  for (map.Begin(); map.Next(key, value);) {
    ++produced[key];
    ASSERT_EQ(map.RemoveValue(key), value);
  }
  EXPECT_EQ(produced.size(), keys.size() - (keys.size() + 2) / 3);
  for (const auto& [k, count] : produced) ASSERT_EQ(count, 1) << k;
  EXPECT_EQ(map.Size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HashObjectGrowth,
                         ::testing::Values(GrowthCase{"Adjacent", 8}, GrowthCase{"NodeSized", 48},
                                           GrowthCase{"Pages", 4096},
                                           GrowthCase{"LargeStride", std::uintptr_t{1} << 24}, GrowthCase{"Random", 0}),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

struct WalkCase {
  int entries;
  int removeEvery;  // remove each n-th produced entry
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.entries << " entries, remove every " << c.removeEvery; }

class HashObjectWalk : public ::testing::TestWithParam<WalkCase> {};

// Removing the produced entry shifts later entries back; none may be skipped or repeated.
TEST_P(HashObjectWalk, RemovingTheProducedEntryNeitherSkipsNorRepeats) {
  const WalkCase c = GetParam();
  KelHashObject map;
  std::set<void*> expectedLeft;
  for (int i = 0; i < c.entries; ++i) {
    map.Insert(Key(static_cast<std::uintptr_t>(i)), Value(static_cast<std::uintptr_t>(i)));
    expectedLeft.insert(Key(static_cast<std::uintptr_t>(i)));
  }
  map.Insert(nullptr, Value(0));
  std::map<void*, int> produced;
  void* key;
  void* value;
  int step = 0;
  for (map.Begin(); map.Next(key, value);) {
    ++produced[key];
    if (key && ++step % c.removeEvery == 0) {
      ASSERT_EQ(map.RemoveValue(key), value);
      expectedLeft.erase(key);
    }
  }
  ASSERT_EQ(produced.size(), static_cast<std::size_t>(c.entries) + 1);
  for (const auto& [k, count] : produced) ASSERT_EQ(count, 1) << k;
  std::map<void*, int> left = Walk(map);
  left.erase(nullptr);
  ASSERT_EQ(left.size(), expectedLeft.size());
  for (void* k : expectedLeft) ASSERT_EQ(left.count(k), 1u) << k;
}

INSTANTIATE_TEST_SUITE_P(Table, HashObjectWalk,
                         ::testing::Values(WalkCase{6, 1}, WalkCase{6, 2}, WalkCase{100, 1}, WalkCase{100, 3},
                                           WalkCase{5000, 1}, WalkCase{5000, 2}, WalkCase{49151, 1}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                           return std::to_string(info.param.entries) + "_every" +
                                  std::to_string(info.param.removeEvery);
                         });

TEST(HashObject, RemovingEntriesNotProducedYetKeepsTheWalkExact) {
  KelHashObject map;
  std::set<void*> pending;
  for (std::uintptr_t i = 0; i < 3000; ++i) {
    map.Insert(Key(i), Value(i));
    pending.insert(Key(i));
  }
  std::mt19937 random(7);
  std::map<void*, int> produced;
  void* key;
  void* value;
  for (map.Begin(); map.Next(key, value);) {
    ++produced[key];
    ASSERT_EQ(pending.erase(key), 1u) << "produced twice or after its removal";
    if (!pending.empty() && random() % 2) {
      auto victim = pending.begin();
      std::advance(victim, static_cast<long>(random() % pending.size()));
      ASSERT_NE(map.RemoveValue(*victim), nullptr);
      pending.erase(victim);
    }
    if (random() % 3 == 0) map.RemoveValue(key);
  }
  EXPECT_TRUE(pending.empty()) << pending.size() << " entries were skipped";
}

// The queue flush: take the first entry, remove it, Begin again.
TEST(HashObject, FlushesByRemovingTheFirstEntryAndBeginningAgain) {
  KelHashObject map(100000);
  for (std::uintptr_t i = 0; i < 100000; ++i) map.Insert(Key(i), Value(i));
  std::set<void*> flushed;
  void* key;
  void* value;
  for (;;) {
    map.Begin();
    if (!map.Next(key, value)) break;
    ASSERT_EQ(value, map.RemoveValue(key));
    ASSERT_TRUE(flushed.insert(key).second);
  }
  EXPECT_EQ(flushed.size(), 100000u);
  EXPECT_EQ(map.Size(), 0);
  map.Insert(Key(5), Value(5));
  EXPECT_EQ(Walk(map), (std::map<void*, int>{{Key(5), 1}})) << "inserts after a flush are found";
}

TEST(HashObject, InsertEndsTheWalkAndSaysSo) {
  KelHashObject map;
  for (std::uintptr_t i = 0; i < 10; ++i) map.Insert(Key(i), Value(i));
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  void* key;
  void* value;
  map.Begin();
  ASSERT_TRUE(map.Next(key, value));
  map.Insert(Key(99), Value(99));
  EXPECT_EQ(map.Next(key, value), 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
  EXPECT_EQ(map.Next(key, value), 0);
  EXPECT_EQ(reports.size(), 1u) << "the misuse is reported once; the walk is simply over";
  EXPECT_EQ(Walk(map).size(), 11u) << "a new Begin walks everything";
  EXPECT_EQ(reports.size(), 1u);
}

// A walk that gave its last entry is over: inserting after it ends no walk, and Next keeps giving 0.
TEST(HashObject, InsertingAfterAWalkEndedIsNoMisuse) {
  KelHashObject map;
  for (std::uintptr_t i = 0; i < 10; ++i) map.Insert(Key(i), Value(i));
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  EXPECT_EQ(Walk(map).size(), 10u);
  map.Insert(Key(99), Value(99));
  void* key;
  void* value;
  EXPECT_EQ(map.Next(key, value), 0);
  EXPECT_TRUE(reports.empty()) << reports[0].text;
  EXPECT_EQ(Walk(map).size(), 11u);
}

// A walk starts from an empty slot it chose; an insert may land right there. Every later walk,
// with or without removals, must still produce that entry. Over many keys some land on it.
TEST(HashObject, AnInsertOnTheSlotAWalkStartsFromIsWalkedLater) {
  for (std::uintptr_t n = 0; n < 512; ++n) {
    KelHashObject map(4);
    EXPECT_TRUE(Walk(map).empty());  // chooses where walks start
    map.Insert(Key(n), Value(n));
    map.Insert(Key(n + 1000), Value(n));
    ASSERT_EQ(Walk(map), (std::map<void*, int>{{Key(n), 1}, {Key(n + 1000), 1}})) << n;
    void* key;
    void* value;
    std::map<void*, int> removed;
    for (map.Begin(); map.Next(key, value);) removed[key] += map.RemoveValue(key) == value;
    ASSERT_EQ(removed, (std::map<void*, int>{{Key(n), 1}, {Key(n + 1000), 1}})) << n;
  }
}

TEST(HashObject, RemoveAllEmptiesAndStaysUsable) {
  KelHashObject map(16);
  for (std::uintptr_t i = 0; i < 1000; ++i) map.Insert(Key(i), Value(i));
  map.Insert(nullptr, Value(1));
  map.RemoveAll();
  EXPECT_EQ(map.Size(), 0);
  EXPECT_EQ(map.Get(Key(3)), nullptr);
  EXPECT_EQ(map.Get(nullptr), nullptr);
  EXPECT_TRUE(Walk(map).empty());
  EXPECT_EQ(map.Insert(Key(3), Value(4)), 1);
  EXPECT_EQ(map.Get(Key(3)), Value(4));
}

// Objects freed while one map is walked and made again from a free list come back in that map's
// slot order; a map that spread them the same way would give the first of them neighbouring
// homes. So two maps holding the same keys walk them in different orders.
TEST(HashObject, TwoMapsWalkTheSameKeysInDifferentOrders) {
  KelHashObject first;
  KelHashObject second;
  for (std::uintptr_t n = 0; n < 1000; ++n) {
    first.Insert(Key(n), Value(n));
    second.Insert(Key(n), Value(n));
  }
  std::vector<void*> orders[2];
  KelHashObject* maps[2] = {&first, &second};
  for (int m = 0; m < 2; ++m) {
    void* key;
    void* value;
    for (maps[m]->Begin(); maps[m]->Next(key, value);) orders[m].push_back(key);
  }
  ASSERT_EQ(orders[0].size(), 1000u);
  ASSERT_EQ(orders[1].size(), 1000u);
  // The first tenth of one walk is spread over the other's walk, not bunched at its start.
  std::size_t sameTenth = 0;
  const std::set<void*> secondFirstTenth(orders[1].begin(), orders[1].begin() + 100);
  for (std::size_t i = 0; i < 100; ++i) sameTenth += secondFirstTenth.count(orders[0][i]);
  EXPECT_LT(sameTenth, 40u);
}

}  // namespace
