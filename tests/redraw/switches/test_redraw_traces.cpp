// The trace lines of the redraw object, on the output channel ("KelARXTracesLevel" 2) and on the
// ARX_TRACES stream ("stdout"), both read when the library is loaded: a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>

#include "RedrawFixture.h"

namespace {

class RedrawTraces : public RedrawFixture {
 protected:
  void SetUp() override {
    ASSERT_STREQ(std::getenv("KelARXTracesLevel"), "2");
    ASSERT_STREQ(std::getenv("ARX_TRACES"), "stdout");
  }
};

TEST_F(RedrawTraces, RedrawAndRedrawParentWriteOneControllerLineEachAndAnUnknownObjectItsFailureLine) {
  RedrawTestTree& first = MakeTree();
  RedrawTestTree& second = MakeTree();
  KitModelObject_var a = Model("a");
  KitModelObject_var b = Model("b");
  first.AddNode(b, first.AddNode(a, nullptr));
  KitModelObject_var unknown = Model("unknown");
  const std::string c1 = " CTRL(c" + std::to_string(first.controller->GetId()) + ")\n";
  const std::string c2 = " CTRL(c" + std::to_string(second.controller->GetId()) + ")\n";

  ::testing::internal::CaptureStdout();
  KelIRedrawEvent_var(a.get())->Redraw();
  std::string written = ::testing::internal::GetCapturedStdout();
  // The second tree does not show the object: its controller line, then the failure line.
  EXPECT_NE(written.find("KelRedrawObject::Redraw" + c1), std::string::npos) << written;
  const std::regex failure("KelRedrawObject::Redraw" + std::regex_replace(c2, std::regex(R"([()])"), R"(\$&)") +
                           R"(\[E\] Failed to launch redraw on 0x[0-9a-f]+ of component KitModelObject because it )"
                           R"(seems to be unknown by KelNavigController\n)");
  EXPECT_TRUE(std::regex_search(written, failure)) << written;

  ::testing::internal::CaptureStdout();
  RedrawObjectOf(b)->RedrawParent();
  written = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(written.find("KelRedrawObject::RedrawParent" + c1), std::string::npos) << written;
  EXPECT_NE(written.find("KelRedrawObject::RedrawParent" + c2), std::string::npos) << written;

  ::testing::internal::CaptureStdout();
  KelIRedrawEvent_var(unknown.get())->Redraw();
  written = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n') >= 4, true) << written;
  const std::string failureText = "because it seems to be unknown by KelNavigController\n";
  size_t failures = 0;
  for (size_t at = written.find(failureText); at != std::string::npos; at = written.find(failureText, at + 1))
    ++failures;
  EXPECT_EQ(failures, 2u) << written;
}

}  // namespace
