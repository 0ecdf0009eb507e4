// The trace lines of the node extension, byte for byte. The switches are read when the library is
// loaded, so each test runs in a process of its own, from the entry that sets its switch.
#include <gtest/gtest.h>

#include <regex>

#include "ExtTree.h"
#include "KelARXTrace.h"
#include "KelArxTracesStream.h"
#include "KitExpectRender.h"
#include "KitSwitch.h"

namespace {

class NodeOutputTrace : public ExtTreeFixture {};

// With "KelARXTracesLevel" 2 the output channel writes to the standard output.
TEST_F(NodeOutputTrace, LevelTwoWritesEveryNodeOperationsLines) {
  ASSERT_SWITCH_SET("KelARXTracesLevel");
  ASSERT_NE(KelARXTrace::GetARXTraceOutAct(), nullptr);
  models.push_back(Model("R", {Model("A")}));
  testing::internal::CaptureStdout();
  AddRoot(models.back());
  const std::string added = testing::internal::GetCapturedStdout();
  EXPECT_EQ(added,
            "KelNodeExtension::Update{ NODE  INST(i1)=R \n"
            "KelNodeExtension::UpdateText[ NODE  INST(i1)=R \n"
            "KelNodeExtension::UpdateText] NODE  INST(i1)=R \n"
            "KelNodeExtension::UpdateChildren[ NODE  INST(i1)=R \n"
            "KelNodeExtension::UpdateChildren] NODE  INST(i1)=R \n"
            "KelNodeExtension::UpdateIcon[ NODE  INST(i1)=R \n"
            "KelNodeExtension::UpdateIcon] NODE  INST(i1)=R \n"
            "KelNodeExtension::Update} NODE  INST(i1)=R \n");

  testing::internal::CaptureStdout();
  View().Expand(NodeShowing("R"));
  const std::string expanded = testing::internal::GetCapturedStdout();
  EXPECT_EQ(expanded.substr(0, expanded.find('\n') + 1),
            "KelNodeExtension::Dereference(<=>Expand){ NODE  INST(i1)=R   depth=1, _nb_children=1\n");
  EXPECT_NE(expanded.find("KelNodeExtension::CreateNode{ NODE  INST(i1)=R \n"
                          "KelNodeExtension::Update{ NODE  INST(i2)=A \n"),
            std::string::npos)
      << expanded;
  EXPECT_NE(expanded.find("KelNodeExtension::Update} NODE  INST(i2)=A \n"
                          "KelNodeExtension::CreateNode} NODE  INST(i1)=R \n"
                          "KelNodeExtension::Dereference(<=>Expand)} NODE  INST(i1)=R   depth=1, _nb_children=1\n"),
            std::string::npos)
      << expanded;

  testing::internal::CaptureStdout();
  View().Select(NodeShowing("A"));
  View().Expand(NodeShowing("R"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KelNodeExtension::Select NODE  INST(i2)=A  : SelectMode=2\n"
            "KelNodeExtension::Undereference(<=>Collapse){ NODE  INST(i1)=R   _nb_children=1\n"
            "KelNodeExtension::Undereference(<=>Collapse)} NODE  INST(i1)=R   _nb_children=1\n");

  // The closing line of a removal is made before the node's instance goes with it.
  View().Expand(NodeShowing("R"));
  testing::internal::CaptureStdout();
  ExtensionOf(NodeShowing("A"))->Remove(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KelNodeExtension::Remove{ NODE  INST(i3)=A \n"
            "KelNodeExtension::Remove} NODE  INST(i3)=A \n");
}

// An update that cannot run (the node has left its view) writes its opening line only.
TEST_F(NodeOutputTrace, AnUpdateOfChildrenThatCannotRunWritesNoClosingLine) {
  ASSERT_SWITCH_SET("KelARXTracesLevel");
  models.push_back(Model("R", {Model("A")}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  const KelBaseUnknown_var removed(NodeShowing("A"));
  ExtensionOf(removed.get())->Remove(1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ExtensionOf(removed.get())->UpdateChildren(), 0);
  const std::string lines = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines.find("KelNodeExtension::UpdateChildren]"), std::string::npos) << lines;
  EXPECT_EQ(lines.rfind("KelNodeExtension::UpdateChildren[", 0), 0u) << lines;
}

class NodeArxTraces : public ExtTreeFixture {};

// With "ARX_TRACES" set to "stdout" the debug stream writes to the standard output.
TEST_F(NodeArxTraces, TheChildrenUpdateWritesItsRemovalsThenItsCreations) {
  ASSERT_SWITCH_SET("ARX_TRACES");
  ASSERT_TRUE(KelArxTracesStream::IsActive());
  KitModelObject_var a = Model("a");
  models.push_back(Model("R", {a, Model("b")}));
  KitModelObject* root = models.back().get();
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  root->ClearChildren();
  root->AddChild(Model("x"));
  root->AddChild(a);
  root->AddChild(Model("y"));
  testing::internal::CaptureStdout();
  ExtensionOf(NodeShowing("R"))->UpdateChildren();
  const std::string lines = testing::internal::GetCapturedStdout();
  // The library's link elements have no instance: a removal names the link, an empty path and -1.
  const std::regex expected(
      "UpdateChildren Node Removed :0x[0-9a-f]+  id=-1\n"
      "(Removed : [^\n]*R!-!b\n)"
      "UpdateChildren Node Created : Ref0x[0-9a-f]+ R!-!x id=[0-9]+\n"
      "(Added : [^\n]*\n)*"
      "UpdateChildren Node Created : Ref0x[0-9a-f]+ R!-!y id=[0-9]+\n"
      "(Added : [^\n]*\n)*");
  EXPECT_TRUE(std::regex_match(lines, expected)) << lines;
  ExpectRender(View(), "[-] R\n  [ ] x\n  [ ] a\n  [ ] y\n");
}

}  // namespace
