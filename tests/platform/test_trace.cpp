/*
 * Checks that a trace writes its text to the stream named at construction, and nothing to the
 * other one.
 */
#include <gtest/gtest.h>

#include <string>

#include "KelTrace.h"

namespace {

TEST(Trace, WritesTextUnchangedToTheChosenStream) {
  // The %d has to come out literally, which shows that the text is not taken as a printf format.
  const std::string text = "node %d expanded\n\tdepth 3";
  for (const bool toStdout : {true, false}) {
    KelTrace trace("NAV", "navigation trace", 0, toStdout ? "STDOUT" : "STDERR", 0);
    EXPECT_STREQ(trace.GetName(), "NAV");
    EXPECT_STREQ(trace.GetStreamName(), toStdout ? "STDOUT" : "STDERR");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    trace.TraPut(text.c_str());
    trace.TraPut(nullptr);
    trace.TraPut("|");
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(toStdout ? out : err, text + "|");
    EXPECT_EQ(toStdout ? err : out, "");
  }
}

}  // namespace
