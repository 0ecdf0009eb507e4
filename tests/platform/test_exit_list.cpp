/*
 * Checks the order in which functions registered with KelExitList run, by matching what they write
 * to stderr. EXPECT_EXIT runs each body in a child process, so its registrations and its exit
 * leave the test program alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "KelExitList.h"

namespace {

void First() { std::fputs("first ", stderr); }
void Second() { std::fputs("second ", stderr); }
void Third() { std::fputs("third ", stderr); }
void RegistersFirst() {
  std::fputs("registering ", stderr);
  KelExitList::Register(First);
}

TEST(ExitListDeathTest, RunsInReverseOrderAtExit) {
  EXPECT_EXIT(
      {
        KelExitList::Register(First);
        KelExitList::Register(Second);
        KelExitList::Register(Third);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^third second first $");
}

TEST(ExitListDeathTest, RunNowEmptiesTheListAndLaterOnesRunAtExit) {
  // The bar is written once RunNow has returned, so a function left in the list would show up
  // again after it.
  EXPECT_EXIT(
      {
        KelExitList::Register(First);
        KelExitList::Register(Second);
        KelExitList::RunNow();
        std::fputs("| ", stderr);
        KelExitList::Register(Third);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^second first \\| third $");
}

TEST(ExitListDeathTest, FunctionsRegisteredWhileRunningRunToo) {
  // RegistersFirst was registered last and runs first.
  EXPECT_EXIT(
      {
        KelExitList::Register(Second);
        KelExitList::Register(RegistersFirst);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^registering first second $");
}

}  // namespace
