/*
 * Checks that the trace stream stays silent when ARX_TRACES is unset: lines, holds and all three
 * kinds of record are used on real objects, and neither the standard output nor the current folder
 * may change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DiagnosticsSupport.h"
#include "KelArxSwitches.h"
#include "KelArxTracesStream.h"
#include "KelEnvironment.h"
#include "KelHashTable.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KitModelObject.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// --- ARX_TRACES unset ----------------------------------------------------------------------------

class ArxTracesUnset : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(diag::IsUnset("ARX_TRACES") && diag::AllTraceSwitchesUnset())
        << "plain entries run with every switch unset";
  }
};

TEST_F(ArxTracesUnset, NothingWrittenAndNoFileCreated) {
  EXPECT_FALSE(KelArxTracesStream::IsActive());
  const auto entriesBefore = diag::FolderEntries(std::filesystem::current_path());
  std::vector<KelUnicodeString> paths{"Doc1"};
  diag::PathTable pathTable(paths);
  KitModelObject_var model = KitModelObject::New({"Doc", "1"});
  // Creating and releasing the objects happens inside the capture too, so output from constructors
  // and teardown would also be noticed.
  const std::string written = diag::StdoutOf([&] {
    KelNavigController* controller = diag::NewController();
    auto* instance = new KelNavigInstance(KelBaseUnknown_var(model.get()), nullptr);
    {
      KelArxTracesHold hold;
      // One fragment of each kind, under a hold: an inactive stream must accept them all and drop
      // them.
      KelArxTracesLine() << "text" << 1 << 2u << static_cast<const void*>(controller) << KelUnicodeString("u");
    }
    KelArxTracesStream::PrintHashTable(&pathTable.table, "heading", true);
    KelArxTracesStream::PrintControllerState(controller, "heading", true);
    KelArxTracesStream::PrintInstanceState(instance, "heading", true);
    instance->Release();
    controller->Release();
  });
  EXPECT_EQ(written, "");
  // An inactive stream must also cost nothing in side effects: asking the model for its
  // identifiers just to build unused text would raise this count.
  EXPECT_EQ(model->GetIdentifiersCalls(), 0) << "the instance record computes no path";
  EXPECT_EQ(diag::FolderEntries(std::filesystem::current_path()), entriesBefore);
}

}  // namespace
