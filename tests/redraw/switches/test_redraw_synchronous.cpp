// RedrawNodeVisu with "ARX_REDRAW_NODE_VISU_SYNCHRO" defined: the text and icon of the object's
// nodes are refreshed at once. The switch and the capture state are read once per process, so
// each suite runs in a process of its own (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdlib>

#include "KelErrorReport.h"
#include "KelRecord.h"
#include "RedrawFixture.h"

namespace {

const char* const kCaptureAbend = "Capture ODT with ARX_REDRAW_NODE_VISU_SYNCHRO variable is forbidden";

class RedrawSynchronous : public RedrawFixture {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("ARX_REDRAW_NODE_VISU_SYNCHRO"), nullptr); }
  int Abends() const { return static_cast<int>(std::count(reports.begin(), reports.end(), kCaptureAbend)); }

  std::vector<std::string> reports;
  KelReportListenerScope watch{[this](const KelReport& report) {
    if (report.kind == KelReport::Abend) reports.push_back(report.text);
  }};
};

TEST_F(RedrawSynchronous, TextAndIconAreRefreshedAtOnceInEveryTreeAndTheViewOnlyWhenSomethingChanged) {
  RedrawTestTree& first = MakeTree();
  RedrawTestTree& second = MakeTree();
  KitModelObject_var a = Model("a");
  first.AddNode(a, nullptr);
  second.AddNode(a, nullptr);
  first.controller->SetDepth(4);
  RedrawTestTree::NodeElement(first.view->Node(1))->depthSetByUpdate = 8;

  a->SetIdentifiers({"a", "renamed"});
  journal.clear();
  EXPECT_EQ(RedrawObjectOf(a)->RedrawNodeVisu(), S_OK);
  EXPECT_EQ(journal, (RedrawJournal{"a:UpdateText", "a:UpdateIcon", "container:Update", "container:SetMarked(0)",
                                    "a:UpdateText", "a:UpdateIcon", "container:Update", "container:SetMarked(0)"}));
  EXPECT_EQ(first.controller->GetDepth(), 4);
  EXPECT_EQ(first.view->Render(), "[-] a renamed\n");
  EXPECT_EQ(first.controller->GetUpdateList(), nullptr);

  // Neither text nor icon changed: no view refresh, and a failure.
  journal.clear();
  EXPECT_EQ(RedrawObjectOf(a)->RedrawNodeVisu(), E_FAIL);
  EXPECT_EQ(CountOf("container:Update"), 0);
  // An icon that changed is enough.
  RedrawTestTree::NodeElement(second.view->Node(1))->iconChange = 1;
  journal.clear();
  EXPECT_EQ(RedrawObjectOf(a)->RedrawNodeVisu(), S_OK);
  EXPECT_EQ(CountOf("container:Update"), 1);
  EXPECT_EQ(Abends(), 0);
}

TEST_F(RedrawSynchronous, ALockedTreeIsRefreshedToo) {
  RedrawTestTree& flushing = MakeTree();
  RedrawTestTree& other = MakeTree();
  KitModelObject_var x = Model("x");
  KitModelObject_var y = Model("y");
  RedrawTestTree::NodeElement(flushing.AddNode(x, nullptr))->onUpdate = [&] { RedrawObjectOf(y)->RedrawNodeVisu(); };
  other.AddNode(y, nullptr);
  y->SetIdentifiers({"y", "renamed"});
  KelIRedrawEvent_var(x.get())->Redraw();
  application->EndTransaction();
  EXPECT_EQ(other.view->Render(), "[-] y renamed\n");
}

// The capture is looked at on the first synchronous refresh of the process, which this suite makes.
class RedrawSynchronousCapture : public RedrawSynchronous {};

TEST_F(RedrawSynchronousCapture, ACaptureSeenAtTheFirstRefreshIsReportedAtEveryRefreshWhichStillRuns) {
  RedrawTestTree& tree = MakeTree();
  KitModelObject_var a = Model("a");
  tree.AddNode(a, nullptr);
  KelRecord::GetMain()->SetCapture(1);
  a->SetIdentifiers({"a", "captured"});
  EXPECT_EQ(RedrawObjectOf(a)->RedrawNodeVisu(), S_OK);
  EXPECT_EQ(Abends(), 1);
  EXPECT_EQ(tree.view->Render(), "[-] a captured\n");
  KelRecord::GetMain()->SetCapture(0);
  RedrawObjectOf(a)->RedrawNodeVisu();
  EXPECT_EQ(Abends(), 2);
}

}  // namespace
