/*
 * Checks the positions, item order and buffer handling of KelList. The ListOperation table runs
 * one operation per row on a list built by Make, then compares both its result and the items left.
 * ListOfSize repeats growing, copying and moving at lengths on both sides of the pool's size
 * limit. What becomes of a freed buffer is tested in one of two ways, chosen at compile time:
 * under AddressSanitizer a late read must end the process, otherwise the pool must give the same
 * block again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "KelAddressSanitizer.h"
#include "KelList.h"
#include "KelObjectPool.h"

namespace {

// Reads through the iterators, so checks made with it do not depend on the one-based index
// operator.
std::vector<int> Items(const KelList<int>& list) { return std::vector<int>(list.begin(), list.end()); }

KelList<int> Make(const std::vector<int>& items) {
  KelList<int> list;
  for (int each : items) list.Append(each);
  return list;
}

// Compare needs just zero for equal items and something else for different ones; the sign plays no
// part in the position it gives.
int Minus(int a, int b) { return a - b; }

// One row of the table: the operation may change the list it is given, and expected is the whole
// content afterwards, also for operations that should leave it alone.
struct ListCase {
  const char* name;
  std::vector<int> start;
  std::function<int(KelList<int>&)> operation;  // gives the operation's result, or 0
  std::vector<int> expected;
  int result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ListCase; it makes a failing row show its name.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListOperation : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListOperation, GivesPositionsFromOne) {
  const ListCase& c = GetParam();
  KelList<int> list = Make(c.start);
  // The operation has to run before the two checks below, which look at the list it leaves behind.
  EXPECT_EQ(c.operation(list), c.result);
  EXPECT_EQ(Items(list), c.expected);
  EXPECT_EQ(list.Size(), static_cast<int>(c.expected.size()));
}

// Positions count from 1, which leaves 0 free to mean absent. IndexIsOneBased packs two reads into
// one result: 4 * 100 + 9 is 409, so a shift in either index shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ListOperation,
    ::testing::Values(
        ListCase{"AppendToEmpty", {}, [](KelList<int>& l) { l.Append(5); return l[1]; }, {5}, 5},
        ListCase{"IndexIsOneBased", {4, 7, 9}, [](KelList<int>& l) { return l[1] * 100 + l[3]; }, {4, 7, 9}, 409},
        ListCase{"InsertAtFront", {1, 2, 3}, [](KelList<int>& l) { l.InsertAt(1, 9); return 0; }, {9, 1, 2, 3}, 0},
        ListCase{"InsertAtMiddle", {1, 2, 3}, [](KelList<int>& l) { l.InsertAt(2, 9); return 0; }, {1, 9, 2, 3}, 0},
        ListCase{"InsertAtJustPastEnd", {1, 2, 3}, [](KelList<int>& l) { l.InsertAt(4, 9); return 0; }, {1, 2, 3, 9}, 0},
        ListCase{"InsertAtFarPastEndAppends", {1, 2}, [](KelList<int>& l) { l.InsertAt(10, 9); return 0; }, {1, 2, 9}, 0},
        ListCase{"LocateFirstOccurrence", {4, 7, 4}, [](KelList<int>& l) { return l.Locate(4); }, {4, 7, 4}, 1},
        ListCase{"LocateSecond", {4, 7, 4}, [](KelList<int>& l) { return l.Locate(7); }, {4, 7, 4}, 2},
        ListCase{"LocateFromPosition", {4, 7, 4}, [](KelList<int>& l) { return l.Locate(4, 2); }, {4, 7, 4}, 3},
        ListCase{"LocateAbsentIsZero", {4, 7}, [](KelList<int>& l) { return l.Locate(5); }, {4, 7}, 0},
        ListCase{"RemoveValueFirstOnly", {4, 7, 4}, [](KelList<int>& l) { return l.RemoveValue(4); }, {7, 4}, 1},
        ListCase{"RemoveValueGivesPosition", {1, 2, 3}, [](KelList<int>& l) { return l.RemoveValue(3); }, {1, 2}, 3},
        ListCase{"RemoveValueAbsent", {1, 2}, [](KelList<int>& l) { return l.RemoveValue(8); }, {1, 2}, 0},
        ListCase{"RemovePositionOne", {1, 2, 3}, [](KelList<int>& l) { l.RemovePosition(2); return 0; }, {1, 3}, 0},
        ListCase{"RemovePositionCount", {1, 2, 3, 4}, [](KelList<int>& l) { l.RemovePosition(2, 2); return 0; }, {1, 4}, 0},
        ListCase{"RemovePositionCountPastEnd", {1, 2, 3}, [](KelList<int>& l) { l.RemovePosition(2, 9); return 0; }, {1}, 0},
        ListCase{"RemovePositionZeroIgnored", {1, 2}, [](KelList<int>& l) { l.RemovePosition(0); return 0; }, {1, 2}, 0},
        ListCase{"RemovePositionPastEndIgnored", {1, 2}, [](KelList<int>& l) { l.RemovePosition(3); return 0; }, {1, 2}, 0},
        ListCase{"RemoveDuplicatesKeepsFirst", {3, 1, 3, 2, 1}, [](KelList<int>& l) { l.RemoveDuplicates(); return 0; }, {3, 1, 2}, 0},
        ListCase{"RemoveAll", {3, 1}, [](KelList<int>& l) { l.RemoveAll(); return 0; }, {}, 0},
        ListCase{"SwapEnds", {1, 2, 3}, [](KelList<int>& l) { l.Swap(1, 3); return 0; }, {3, 2, 1}, 0},
        ListCase{"QuickSortAscending", {5, -1, 3, 3, 0},
                 [](KelList<int>& l) { l.QuickSort([](int a, int b) { return a - b; }); return 0; }, {-1, 0, 3, 3, 5}, 0},
        ListCase{"QuickSortDescending", {5, -1, 3},
                 [](KelList<int>& l) { l.QuickSort([](int a, int b) { return b - a; }); return 0; }, {5, 3, -1}, 0},
        // Compare gives 0 for equal lists, else the first position where they differ.
        ListCase{"CompareEqual", {4, 7, 9}, [](KelList<int>& l) { return KelList<int>::Compare(l, Make({4, 7, 9}), Minus); },
                 {4, 7, 9}, 0},
        ListCase{"CompareFirstDifference", {4, 7, 9, 1},
                 [](KelList<int>& l) { return KelList<int>::Compare(l, Make({4, 8, 9, 2}), Minus); }, {4, 7, 9, 1}, 2},
        ListCase{"CompareLastDifference", {4, 7, 9},
                 [](KelList<int>& l) { return KelList<int>::Compare(l, Make({4, 7, 3}), Minus); }, {4, 7, 9}, 3},
        ListCase{"CompareShorterIsDifferentPastItsEnd", {4, 7},
                 [](KelList<int>& l) { return KelList<int>::Compare(l, Make({4, 7, 9}), Minus); }, {4, 7}, 3},
        ListCase{"CompareEmptyLists", {}, [](KelList<int>& l) { return KelList<int>::Compare(l, Make({}), Minus); }, {}, 0}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(List, RemoveDuplicatesHandsOverTheRemovedOnes) {
  KelList<int> list = Make({2, 2, 5, 2, 5});
  KelList<int> removed;
  list.RemoveDuplicates(&removed);
  EXPECT_EQ(Items(list), (std::vector<int>{2, 5}));
  // The first 2 and the first 5 stay; the later 2, 2 and 5 are handed over in the order they stood
  // in the list.
  EXPECT_EQ(Items(removed), (std::vector<int>{2, 2, 5}));
}

TEST(List, QuickSortKeepsEqualItemsInOrder) {
  KelList<std::pair<int, char>> list;
  for (const auto& each : {std::pair<int, char>{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {2, 'e'}}) list.Append(each);
  // Compares the numbers alone, so the letters reveal whether equal items kept their order: b and
  // d for 1, then a, c and e for 2.
  list.QuickSort([](const std::pair<int, char>& a, const std::pair<int, char>& b) { return a.first - b.first; });
  std::string order;
  for (int i = 1; i <= list.Size(); ++i) order += list[i].second;
  EXPECT_EQ(order, "bdace");
}

// Lists of every buffer size: a few items, the largest pooled size (128 ints are 512 bytes) and
// beyond, where the pool hands the buffer to operator new.
class ListOfSize : public ::testing::TestWithParam<int> {};

std::vector<int> Counting(int count) {
  std::vector<int> items;
  // Multiples of 7 starting at 7 are never 0, so the test below can count zeros to find the slots
  // that Size added.
  for (int n = 1; n <= count; ++n) items.push_back(n * 7);
  return items;
}

TEST_P(ListOfSize, GrowingAndShrinkingKeepsTheItems) {
  const int count = GetParam();
  KelList<int> list(1);
  for (int each : Counting(count)) list.Append(each);  // grows through every smaller buffer
  EXPECT_EQ(Items(list), Counting(count));
  // From position 2 there are only count - 1 items left, so the request runs one past the end and
  // must be cut short. With a count of 1, position 2 itself is past the end and nothing goes.
  list.RemovePosition(2, static_cast<unsigned int>(count));
  EXPECT_EQ(Items(list), Counting(1));
  list.Size(count);  // grows again from the kept item; new slots are 0
  ASSERT_EQ(list.Size(), count);
  EXPECT_EQ(list[1], 7);
  // Everything but the kept 7 must be 0, even though the buffer may have held other items in those
  // places before.
  EXPECT_EQ(list.NbOccur(0), count - 1);
  list.RemoveAll(0);  // keeps the buffer
  list.Append(Make(Counting(count)));
  EXPECT_EQ(Items(list), Counting(count));
  list.RemoveAll();  // gives it back
  EXPECT_EQ(list.Size(), 0);
  list.Append(3);
  EXPECT_EQ(Items(list), std::vector<int>{3});
}

TEST_P(ListOfSize, CopiesAndMovesKeepTheItems) {
  const int count = GetParam();
  KelList<std::string> list;
  for (int each : Counting(count)) list.Append(std::to_string(each));
  // A reference copy that nothing below changes; the later comparisons rest on it.
  const KelList<std::string> original(list);

  KelList<std::string> copy(list);
  copy[1] = "changed";
  EXPECT_EQ(list, original) << "changing a copy changed the list";

  // The address is taken before the move, since list must not be relied on for its items
  // afterwards.
  const std::string* buffer = &list[1];
  KelList<std::string> moved(std::move(list));
  EXPECT_EQ(moved, original);
  EXPECT_EQ(&moved[1], buffer) << "the move copied the items instead of taking their buffer";

  KelList<std::string> assigned;
  // Gives the target an item of its own, so the assignment has to replace content and not just
  // fill an empty list.
  assigned.Append("old");
  assigned = copy;
  EXPECT_EQ(assigned, copy);
  assigned = std::move(moved);
  EXPECT_EQ(assigned, original);
  // Source and target are the same list, so growing may replace the buffer that the items are
  // being read from. With three items the result has six, and position 4 equals position 1 again.
  assigned.Append(assigned);  // doubles from its own items
  EXPECT_EQ(assigned.Size(), 2 * count);
  EXPECT_EQ(assigned[count + 1], original[1]);
}

#if KEL_ADDRESS_SANITIZER
// The sanitizer tells the pool's poisoned blocks from freed heap memory: a read of a list's
// buffer after the list is gone reports the pool's poison up to its largest size, the heap's beyond.
TEST_P(ListOfSize, AReadOfAFreedBufferIsReported) {
  const int count = GetParam();
  // Volatile keeps the compiler from dropping the read in the death test, whose value is not used.
  volatile const int* buffer;
  {
    KelList<int> list(count);
    list.Append(Make(Counting(count)));
    buffer = &list[1];
  }
  // 128 ints take 512 bytes and are pooled; 129 take 516 and are not, so the report expected
  // changes between these two sizes.
  const bool pooled = KelObjectPool::Pools(count * sizeof(int));
  EXPECT_DEATH(static_cast<void>(buffer[count - 1]), pooled ? "use-after-poison" : "heap-use-after-free");
}
#else
TEST(List, AFreedBufferOfAPooledSizeGoesBackToThePool) {
  // These are buffers of 4, 12, 68 and 512 bytes, the last being the largest pooled size.
  for (int count : {1, 3, 17, 128}) {
    const std::size_t bytes = count * sizeof(int);
    const void* buffer;
    {
      KelList<int> list(count);  // a buffer of exactly that many items
      list.Append(Make(Counting(count)));
      // Kept past the end of the list to compare addresses; the memory behind it is not read.
      buffer = &list[1];
    }
    // Must directly follow the list's end: another allocation of this size class in between could
    // take the block first.
    void* again = KelObjectPool::Allocate(bytes);
    EXPECT_EQ(again, buffer) << count << " items";
    KelObjectPool::Free(again, bytes);
  }
}
#endif

// 1 covers a list with nothing after its first item; 128 and 129 sit on either side of the pool's
// limit for ints.
INSTANTIATE_TEST_SUITE_P(Sizes, ListOfSize, ::testing::Values(1, 3, 17, 128, 129, 1000));

}  // namespace
