/*
 * Checks that with every trace switch unset, creating and releasing controllers opens no trace
 * channel, prints nothing and leaves no file behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DiagnosticsSupport.h"
#include "KelARXTrace.h"
#include "KelArxSwitches.h"
#include "KelNavigInstance.h"
#include "KitModelObject.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// --- Level, flow switch and folder unset ---------------------------------------------------------

class TraceUnset : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(diag::AllTraceSwitchesUnset() && !KelArxSwitches::ArxTraces())
        << "plain entries run with every switch unset";
  }
};

TEST_F(TraceUnset, NoChannelWhileControllersExistAndNothingWritten) {
  // Taken before the first controller exists, so that a file created at any point of its life
  // shows up in the comparison at the end.
  const auto entriesBefore = diag::FolderEntries(std::filesystem::current_path());
  diag::ExpectNoChannel();
  CaptureStdout();
  CaptureStderr();
  KelNavigController* first = diag::NewController();
  // Two controllers overlap, so the check is repeated with two alive, with one left and with none.
  KelNavigController* second = diag::NewController();
  diag::ExpectNoChannel();
  second->Release();
  diag::ExpectNoChannel();
  first->Release();
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(GetCapturedStdout(), "");
  diag::ExpectNoChannel();
  EXPECT_EQ(diag::FolderEntries(std::filesystem::current_path()), entriesBefore);
}

}  // namespace
