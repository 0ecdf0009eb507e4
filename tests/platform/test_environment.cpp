/*
 * Checks three platform helpers in turn, joining a directory with a file, reading environment
 * variables and reading the wall clock, in tests that share no state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "KelEnvironment.h"

namespace {

TEST(MakePath, JoinsWithExactlyOneSlash) {
  struct Case {
    const char* directory;
    const char* file;
    const char* expected;
  };
  // Trailing slashes collapse into one, so "/etc//" and "a.txt" give "/etc/a.txt". An empty
  // directory adds no slash, and a file that starts with a slash replaces the directory.
  for (const Case& c : std::vector<Case>{{"/etc", "a.txt", "/etc/a.txt"},
                                         {"/etc/", "a.txt", "/etc/a.txt"},
                                         {"/etc//", "a.txt", "/etc/a.txt"},
                                         {"rel/dir", "sub/a", "rel/dir/sub/a"},
                                         {"/", "a", "/a"},
                                         {"", "a.txt", "a.txt"},
                                         {"/etc", "/abs/a.txt", "/abs/a.txt"},
                                         {"", "/abs", "/abs"}}) {
    EXPECT_EQ(KelMakePath(c.directory, c.file).Str(), c.expected) << c.directory << " + " << c.file;
  }
}

TEST(Environment, GivesVariablesOrNull) {
  // The last argument makes setenv overwrite a value that is already there.
  ASSERT_EQ(setenv("ARBORIX_TEST_GETENV_PROBE", "value 1", 1), 0);
  ASSERT_NE(KelGetEnv("ARBORIX_TEST_GETENV_PROBE"), nullptr);
  EXPECT_STREQ(KelGetEnv("ARBORIX_TEST_GETENV_PROBE"), "value 1");
  ASSERT_EQ(unsetenv("ARBORIX_TEST_GETENV_PROBE"), 0);
  EXPECT_EQ(KelGetEnv("ARBORIX_TEST_GETENV_PROBE"), nullptr);
  EXPECT_EQ(KelGetEnv(nullptr), nullptr);
}

TEST(Environment, CurrentTimeIsWallClockSeconds) {
  // Read on the same clock: time() may run on a coarser one, a tick behind near a second's turn.
  const auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const long long before = seconds();
  // -1 lies outside the ranges checked below, so a field that the call leaves unwritten fails the
  // test.
  KelTimeRecord record{-1, -1};
  KelGetCurrentTime(&record);
  const long long after = seconds();
  // The call sits between two readings, so the check holds however slowly the test runs.
  EXPECT_GE(record.time, before);
  EXPECT_LE(record.time, after);
  EXPECT_GE(record.microseconds, 0);
  EXPECT_LT(record.microseconds, 1000000);
}

}  // namespace
