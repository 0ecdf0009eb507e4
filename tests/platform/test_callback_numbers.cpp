// Callback numbers: distinct while live, found in one step, wrapping instead of overflowing.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "KelCallbackManager.h"
#include "KelCallbackNumbers.h"

// Exercises the number table directly with bare records, without the callback manager. Assign both
// returns the number and writes it into the record, and Find leads from the number back to that
// record's address. The records therefore sit in a vector sized once, since moving them would
// break the addresses compared here.
TEST(CallbackNumbers, LiveNumbersAreDistinctAndFoundAcrossGrowth) {
  KelCallbackNumbers numbers;
  std::vector<KelCallbackRecord> records(5000, KelCallbackRecord{});
  std::set<int> given;
  for (KelCallbackRecord& r : records) {
    const int number = numbers.Assign(&r);
    EXPECT_EQ(r.number, number);
    EXPECT_GT(number, 0);
    given.insert(number);
  }
  EXPECT_EQ(given.size(), records.size());
  for (KelCallbackRecord& r : records) ASSERT_EQ(numbers.Find(r.number), &r) << r.number;
  // Every other one goes; the rest stay found, the gone ones are not.
  for (std::size_t i = 0; i < records.size(); i += 2) {
    const int number = records[i].number;
    numbers.Forget(&records[i]);
    EXPECT_EQ(numbers.Find(number), nullptr);
  }
  for (std::size_t i = 1; i < records.size(); i += 2) EXPECT_EQ(numbers.Find(records[i].number), &records[i]);
  EXPECT_EQ(numbers.Find(0), nullptr);
  EXPECT_EQ(numbers.Find(-5), nullptr);
}

TEST(CallbackNumbers, AfterTheLargestIntNumbersStartAgainFromOnePassingOverLiveOnes) {
  KelCallbackNumbers numbers;
  KelCallbackRecord one{}, largest{}, afterWrap{}, again{};
  EXPECT_EQ(numbers.Assign(&one), 1);
  // Moves the counter without giving a number, so the next one is INT_MAX.
  numbers.SetLast(INT_MAX - 1);
  EXPECT_EQ(numbers.Assign(&largest), INT_MAX);
  // Counting restarts at 1, which the first record still holds, so 2 is given.
  EXPECT_EQ(numbers.Assign(&afterWrap), 2);
  numbers.Forget(&one);
  // Wraps a second time, now with 1 free and 2 still held.
  numbers.SetLast(INT_MAX);
  EXPECT_EQ(numbers.Assign(&again), 1) << "a number becomes free when its callback goes";
  EXPECT_EQ(numbers.Find(INT_MAX), &largest);
  EXPECT_EQ(numbers.Find(2), &afterWrap);
}

TEST(CallbackNumbers, ATableThatNeverGaveANumberFindsNone) {
  const KelCallbackNumbers numbers;
  for (const int number : {1, 2, 1024, INT_MAX, 0, -1}) EXPECT_EQ(numbers.Find(number), nullptr) << number;
}
