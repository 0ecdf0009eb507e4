// The container's walks: the marks they leave, a child node that answers no element, a deep chain.
#include <gtest/gtest.h>

#include <memory>

#include "ExtTree.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelNavigAdaptor.h"
#include "KitExpectRender.h"

namespace {

class WalkMarks : public ExtHookTreeFixture {
 protected:
  void AddOptions(KelTextViewOptions& options) const override {
    KelFillDictionary::RegisterExtension("ExtWalkTreeView", ExtWalkContainer::MetaObject());
    options.containerClass = "ExtWalkTreeView";
  }
};

TEST_F(WalkMarks, EveryReachableElementEndsMarkedAndAMarkedOneIsNotUpdatedAgain) {
  models.push_back(Model("R", {Model("A", {Model("A1")}), Model("B")}));
  Controller().SetDepth(-1);
  AddRoot(models.back());
  ExtensionOf(NodeShowing("A"))->SetMarked(1);  // cleared by the first walk, so still updated
  updates.clear();
  Navigation()->UpdateAll();
  EXPECT_EQ(updates, (std::vector<std::string>{"R", "A", "A1", "B"}));
  for (const char* name : {"R", "A", "A1", "B"}) EXPECT_EQ(ExtensionOf(NodeShowing(name))->GetMarked(), 1) << name;
  EXPECT_EQ(Navigation()->GetMarked(), 0);  // the last node update's report: B's changed nothing

  auto* container = dynamic_cast<ExtWalkContainer*>(Navigation()->GetImpl(1));
  ASSERT_NE(container, nullptr);
  updates.clear();
  container->UpdateIfNotDone(KelINavigElement_var(NodeShowing("A")));  // marked: neither updated nor walked
  EXPECT_TRUE(updates.empty());
}

}  // namespace

// A node extension whose element is refused, while `shy` is on, for the model objects named "bare".
class ExtShyNode : public KelNodeExtension {
  KEL_DECLARE_CLASS(ExtShyNode)
 public:
  static KelBaseUnknown* CreateItself() { return new ExtShyNode; }
  static bool shy;
  static KelBaseUnknown* CreateElement(KelBaseUnknown* implementation) {
    auto* node = static_cast<ExtShyNode*>(implementation);
    if (shy) {
      KelIGraphNode_var graph(node);
      if (graph && graph->GetText().Size() && graph->GetText()[1] == "bare") return nullptr;
    }
    return new TIEKelINavigElement<KelNodeExtension>(node);
  }
};
bool ExtShyNode::shy = false;

KEL_IMPLEMENT_CLASS(ExtShyNode, KelNodeExtension, KelTypeOfClass_DataExtension, "KelNull", "ArborixExtTests")

namespace {

class WalkShyChild : public ExtTreeFixture {
  KelTextViewOptions ViewOptions() const override {
    KelFillDictionary::Register(ExtShyNode::MetaObject(), KelINavigElement::MetaObject(), &ExtShyNode::CreateElement,
                                nullptr, KelBinding_Tie);
    KelFillDictionary::RegisterExtension("ExtShyTreeNode", ExtShyNode::MetaObject());
    KelTextViewOptions options;
    options.nodeClass = "ExtShyTreeNode";
    return options;
  }
};

TEST_F(WalkShyChild, AChildNodeWithoutElementIsReportedAndSkippedByBothWalks) {
  models.push_back(Model("R", {Model("bare", {Model("under")}), Model("B")}));
  Controller().SetDepth(-1);
  AddRoot(models.back());
  std::vector<KelReport> reports;
  {
    ExtShyNode::shy = true;
    KelReportListenerScope watch([&](const KelReport& report) { reports.push_back(report); });
    Navigation()->UpdateAll();
    ExtShyNode::shy = false;
  }
  ASSERT_EQ(reports.size(), 2u);  // once in each walk
  for (const KelReport& report : reports) EXPECT_EQ(report.text, "child node answers KelINavigElement");
  EXPECT_EQ(ExtensionOf(NodeShowing("B"))->GetMarked(), 1);  // the walk went on with the next child
  ExpectRender(View(), "[-] R\n  [-] bare\n    [ ] under\n  [ ] B\n");
}

class WalkDeep : public ExtTreeFixture {};

TEST_F(WalkDeep, AThousandLevelChainIsBuiltUpdatedAndTornDown) {
  KitModelObject_var top = Model("level0");
  KitModelObject* bottom = top.get();
  for (int level = 1; level < 1000; ++level) {
    KitModelObject_var next = Model("level" + std::to_string(level));
    bottom->AddChild(next);
    bottom = next.get();
  }
  models.push_back(top);
  Controller().SetDepth(-1);
  AddRoot(top);
  EXPECT_EQ(View().NodeCount(), 1000);
  Navigation()->UpdateAll();
  Controller().PutInUpdateList(top);
  tree->application.EndTransaction();
  EXPECT_EQ(View().NodeCount(), 1000);
}

class NoNodeView : public ExtTreeFixture {
  KelTextViewOptions ViewOptions() const override {
    // The node class answers KelIGraphNode with nothing: the view's factory makes no node.
    KelMetaClass* nodeClass = RetrieveMetaObject("ExtNoNodeTreeNode", KelTypeOfClass_Implementation,
                                                 KelNavigAdaptor::MetaObject(), "KelNull", "ArborixExtTests", 0);
    KelFillDictionary::Register(
        nodeClass, KelIGraphNode::MetaObject(), [](KelBaseUnknown*) -> KelBaseUnknown* { return nullptr; }, nullptr,
        KelBinding_Tie);
    KelTextViewOptions options;
    options.nodeClass = "ExtNoNodeTreeNode";
    return options;
  }
};

TEST_F(NoNodeView, ARootTheViewMakesNoNodeForLeavesNothingBehind) {
  models.push_back(Model("R", {Model("A")}));
  std::vector<KelReport> reports;
  {
    KelReportListenerScope watch([&](const KelReport& report) { reports.push_back(report); });
    AddRoot(models.back());
  }
  EXPECT_EQ(View().NodeCount(), 0);
  EXPECT_EQ(Navigation()->GetAllRoots(), nullptr);
  EXPECT_EQ(reports.size(), 1u);  // the view's own report of the node it could not make
}

}  // namespace
