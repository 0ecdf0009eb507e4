// Node creation and expansion through the reference view: the level-count rule, the expanded-node
// memory, fix-depth mode, twins, the UpdateElem hooks and expand/collapse through view events.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ExtHookFixture.h"
#include "ExtTree.h"
#include "KelArxSwitches.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelHashObject.h"
#include "KelNavigAdaptor.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelTextViewGraphNode.h"
#include "KitExpectRender.h"

// The view's node, which answers no KelIGraphNode for a node not yet named while `refuseNew` is
// on: with it, the view's factory makes no node for the children then created.
class ExtChoosyGraphNode : public KelTextViewGraphNode {
  KEL_DECLARE_CLASS(ExtChoosyGraphNode)
 public:
  static KelBaseUnknown* CreateItself() { return new ExtChoosyGraphNode; }
  static bool refuseNew;
  static KelBaseUnknown* AnswerGraphNode(KelBaseUnknown* implementation) {
    auto* node = static_cast<ExtChoosyGraphNode*>(implementation);
    if (refuseNew && node->GetText().Size() == 0) return nullptr;
    return static_cast<KelIGraphNode*>(node);
  }
};
bool ExtChoosyGraphNode::refuseNew = false;

KEL_IMPLEMENT_CLASS(ExtChoosyGraphNode, KelTextViewGraphNode, KelTypeOfClass_DataExtension, "KelNull",
                    "ArborixExtTests")

// A model object that counts the queries for its navigation interface.
class ExtQueryCountingModel : public KitModelObject {
  KEL_DECLARE_CLASS(ExtQueryCountingModel)
 public:
  using KitModelObject::KitModelObject;
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (iid == KelINavigateObject::ClassId()) ++navigateQueries;
    return KitModelObject::QueryInterface(iid, out);
  }
  int navigateQueries = 0;
};

KEL_IMPLEMENT_CLASS(ExtQueryCountingModel, KitModelObject, KelTypeOfClass_Implementation, "KelNull", "ArborixExtTests")

namespace {

struct DepthCase {
  const char* name;
  int depth;
  const char* render;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name << " (depth " << c.depth << ")"; }

class NodeCreationDepth : public ExtNodeClassFixture<DepthCase> {};

TEST_P(NodeCreationDepth, ARootOpensAsManyLevelsAsTheControllerDepthAsks) {
  Controller().SetDepth(TheCase().depth);
  models.push_back(ChainModel());
  AddRoot(models.back());
  ExpectNodeClass(NodeShowing("R"));
  ExpectRender(View(), TheCase().render);
  EXPECT_EQ(Controller().GetDepth(), TheCase().depth);
}

const DepthCase kDepthCases[] = {
    DepthCase{"zero", 0, "[+] R\n"}, DepthCase{"one", 1, "[+] R\n"},
    DepthCase{"three", 3, "[-] R\n  [-] A\n    [+] A1\n  [ ] B\n"},
    DepthCase{"all", -1, "[-] R\n  [-] A\n    [-] A1\n      [-] A11\n        [ ] A111\n  [ ] B\n"}};

INSTANTIATE_TEST_SUITE_P(Depths, NodeCreationDepth,
                         ::testing::Combine(::testing::ValuesIn(kDepthCases), ExtBothNodeClasses()),
                         ExtCaseAndNodeClassName<DepthCase>);

class NodeCreationTest : public ExtTreeFixture {};

TEST_F(NodeCreationTest, ExpandAndCollapseFollowTheViewAndTheExpandedNodeMemory) {
  models.push_back(ChainModel());
  AddRoot(models.back());
  KelBaseUnknown* root = NodeShowing("R");
  KelNavigInstance* rootInstance = ExtensionOf(root)->GetAssociatedInstance();
  ASSERT_NE(rootInstance, nullptr);
  const int viewUpdates = View().UpdateViewCount();

  View().Expand(root);
  ExpectRender(View(), "[-] R\n  [+] A\n  [ ] B\n");
  EXPECT_EQ(View().UpdateViewCount(), viewUpdates + 1);
  EXPECT_TRUE(Controller().ListedExpandedNode(rootInstance));
  View().Expand(NodeShowing("A"));
  EXPECT_EQ(Controller().GetNbExpandedNodes(), 2);

  View().Expand(root);  // collapses
  ExpectRender(View(), "[+] R\n");
  EXPECT_FALSE(Controller().ListedExpandedNode(rootInstance));
  EXPECT_EQ(Controller().GetNbExpandedNodes(), 1);  // A's place is still remembered

  View().Action(root);  // the action event toggles like the expand event; A opens as it was
  ExpectRender(View(), "[-] R\n  [-] A\n    [+] A1\n  [ ] B\n");
  EXPECT_EQ(View().UpdateViewCount(), viewUpdates + 4);
}

TEST_F(NodeCreationTest, ARebuiltRootReopensWhatWasOpenUnlessInFixDepthMode) {
  models.push_back(ChainModel());
  const KitModelObject_var& model = models.back();
  AddRoot(model);
  View().Expand(NodeShowing("R"));
  View().Expand(NodeShowing("A"));
  const std::string open = "[-] R\n  [-] A\n    [+] A1\n  [ ] B\n";
  ExpectRender(View(), open);

  Navigation()->RemoveRoot(KelBaseUnknown_var(model.get()));
  ExpectRender(View(), "");
  AddRoot(model);
  ExpectRender(View(), open);

  Navigation()->RemoveRoot(KelBaseUnknown_var(model.get()));
  Controller().SetFixDepthMode(1);
  AddRoot(model);
  ExpectRender(View(), "[+] R\n");
  View().Expand(NodeShowing("R"));  // an explicit expansion still opens one level
  ExpectRender(View(), "[-] R\n  [+] A\n  [ ] B\n");
}

TEST_F(NodeCreationTest, DereferenceLevelCounts) {
  models.push_back(ChainModel());
  const KitModelObject_var& model = models.back();
  AddRoot(model);
  KelNodeExtension* root = ExtensionOf(NodeShowing("R"));
  const std::string all = "[-] R\n  [-] A\n    [-] A1\n      [-] A11\n        [ ] A111\n  [ ] B\n";

  root->Dereference(0);  // not listed: nothing
  ExpectRender(View(), "[+] R\n");
  root->Dereference(-1);  // to the leaves
  ExpectRender(View(), all);

  // With depth 0 a rebuilt root reopens what is listed, and only that.
  Navigation()->RemoveRoot(KelBaseUnknown_var(model.get()));
  Controller().SetDepth(0);
  AddRoot(model);
  ExpectRender(View(), all);
  ExtensionOf(NodeShowing("A1"))->Undereference();
  Navigation()->RemoveRoot(KelBaseUnknown_var(model.get()));
  AddRoot(model);
  ExpectRender(View(), "[-] R\n  [-] A\n    [+] A1\n  [ ] B\n");

  ExtensionOf(NodeShowing("R"))->Undereference();
  ExpectRender(View(), "[+] R\n");
  Controller().SetDepth(1);
  ExtensionOf(NodeShowing("R"))->Dereference(1);  // one level, the children collapsed unless listed
  ExpectRender(View(), "[-] R\n  [-] A\n    [+] A1\n  [ ] B\n");
}

TEST_F(NodeCreationTest, ANewNodeOpenedAtOnceAsksItsModelObjectForItsChildrenOnce) {
  Controller().SetDepth(-1);
  KitModelObject_var a1 = Model("A1");
  KitModelObject_var a = Model("A", {a1});
  models.push_back(Model("R", {a, Model("B")}));
  AddRoot(models.back());
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n  [ ] B\n");
  // The update's recount read the list the expansion that follows builds the children from.
  EXPECT_EQ(a->GetChildrenCalls(), 1);
  EXPECT_EQ(a1->GetChildrenCalls(), 1);
  // A later expansion asks the model again and shows what changed meanwhile.
  models.push_back(Model("A2"));
  a->AddChild(models.back().get());
  ExtensionOf(NodeShowing("A"))->Undereference();
  ExtensionOf(NodeShowing("A"))->Dereference(1);
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n    [ ] A2\n  [ ] B\n");
  EXPECT_EQ(a->GetChildrenCalls(), 2);
}

TEST_F(NodeCreationTest, ANewNodesUpdateAsksForItsModelObjectsNavigationOnceForTheTextAndTheRecount) {
  const KelVar<ExtQueryCountingModel> a = KelMake<ExtQueryCountingModel>(std::vector<std::string>{"A"});
  a->SetChildren({Model("A1").get()});
  models.push_back(Model("R", {KitModelObject_var(a.get())}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  ExpectRender(View(), "[-] R\n  [+] A\n");
  EXPECT_EQ(a->navigateQueries, 1);
  EXPECT_EQ(a->GetIdentifiersCalls(), 1);
  EXPECT_EQ(a->GetChildrenCalls(), 1);
}

TEST_F(NodeCreationTest, ActivatorsFollowTheControllersVisibilityByItsLowestByte) {
  models.push_back(Model("R", {Model("A", {Model("A1")}), Model("B")}));
  for (int visibility : {0, 256}) {
    Controller().SetActivatorsVisibility(visibility);
    AddRoot(models.back());  // reopened from the memory the second time
    if (!KelIGraphNode_var(NodeShowing("R"))->IsExpanded()) ExtensionOf(NodeShowing("R"))->Dereference(1);
    ExpectRender(View(), "[ ] R\n  [ ] A\n  [ ] B\n");
    Navigation()->RemoveAllRoots();
  }
  Controller().SetActivatorsVisibility(1);
  AddRoot(models.back());
  ExpectRender(View(), "[-] R\n  [+] A\n  [ ] B\n");  // reopened from the memory
}

TEST_F(NodeCreationTest, AModelObjectWithoutChildrenExpandsToAHiddenActivator) {
  models.push_back(Model("Leaf"));
  AddRoot(models.back());
  ExpectRender(View(), "[ ] Leaf\n");  // its update found no children
  View().Expand(NodeShowing("Leaf"));
  KelIGraphNode_var leaf(NodeShowing("Leaf"));
  EXPECT_EQ(leaf->GetDisplayState(), KelIGraphNode::Expanded | KelIGraphNode::ActivatorHidden);
  EXPECT_EQ(Controller().GetNbExpandedNodes(), 0);  // an expansion that found nothing is not remembered
}

struct TwinCase {
  const char* name;
  bool severalFathers;
  bool noDuplicate;
  const char* render;
  int elementsOfX;
  std::set<std::string> paths;  // of the instances the controller lists: a twin hangs at its last place
};
void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.name; }

class NodeTwins : public ExtTreeFixture, public ::testing::WithParamInterface<TwinCase> {
  KelTextViewOptions ViewOptions() const override {
    KelTextViewOptions options;
    options.acceptsSeveralFathers = GetParam().severalFathers;
    return options;
  }
};

TEST_P(NodeTwins, ASecondOccurrenceIsSharedOrGetsANodeOfItsOwn) {
  KitModelObject_var x = Model("X");
  models.push_back(Model("R", {x, Model("Y", {x})}));
  if (GetParam().noDuplicate) Controller().SetNoDuplicate();
  Controller().SetDepth(-1);
  AddRoot(models.back());
  ExpectRender(View(), GetParam().render);
  std::unique_ptr<KelListValKelBaseUnknown_var> elements(
      Controller().GetAssociatedElements(KelBaseUnknown_var(x.get())));
  ASSERT_NE(elements, nullptr);
  EXPECT_EQ(elements->Size(), GetParam().elementsOfX);
  std::set<std::string> paths;
  void* instance;
  void* value;
  KelHashObject* instances = Controller().GetInstancesList();
  for (instances->Begin(); instances->Next(instance, value);)
    paths.insert(
        KelNavigInstancePrivateData::GetConcanetedNodePath(static_cast<KelNavigInstance*>(instance), 0, nullptr).Str());
  EXPECT_EQ(paths, GetParam().paths);
  // The counts of every registration are given back with the tree: the fixture finds nothing alive.
}

INSTANTIATE_TEST_SUITE_P(
    Fathers, NodeTwins,
    ::testing::Values(
        // The shared node takes the display state of its new father's child count.
        TwinCase{"shared", true, true, "[-] R\n  [-] X\n  [-] Y\n    [-] X\n", 1, {"R", "R!-!Y", "R!-!Y!-!X"}},
        TwinCase{
            "ownNodeForTheTwin", false, true, "[-] R\n  [ ] X\n  [-] Y\n    [ ] X\n", 2, {"R", "R!-!Y", "R!-!Y!-!X"}},
        TwinCase{"duplicatesAllowed",
                 true,
                 false,
                 "[-] R\n  [ ] X\n  [-] Y\n    [ ] X\n",
                 2,
                 {"R", "R!-!X", "R!-!Y", "R!-!Y!-!X"}}),
    [](const ::testing::TestParamInfo<TwinCase>& info) { return info.param.name; });

class ChildWithoutNode : public ExtTreeFixture {
  KelTextViewOptions ViewOptions() const override {
    // Bound before the view binds its own node, so that this one answers first.
    KelFillDictionary::Register(ExtChoosyGraphNode::MetaObject(), KelIGraphNode::MetaObject(),
                                &ExtChoosyGraphNode::AnswerGraphNode, nullptr, KelBinding_Self);
    KelFillDictionary::RegisterExtension("ExtChoosyTreeNode", ExtChoosyGraphNode::MetaObject());
    KelFillDictionary::RegisterExtension("ExtChoosyTreeNode", KelNodeExtension::MetaObject());
    // Made inside the node's block like the view's own node: the factory must still ask it.
    KelNavigBlockAdaptor::HoldInBlocks<ExtChoosyGraphNode>();
    KelTextViewOptions options;
    options.nodeClass = "ExtChoosyTreeNode";
    return options;
  }
};

TEST_F(ChildWithoutNode, AChildTheViewMakesNoNodeForGivesItsInstanceBackAndTheOthersStillCome) {
  models.push_back(Model("R", {Model("A", {Model("A1")}), Model("B")}));
  AddRoot(models.back());
  std::vector<KelReport> reports;
  {
    KelReportListenerScope watch([&](const KelReport& report) { reports.push_back(report); });
    ExtChoosyGraphNode::refuseNew = true;
    View().Expand(NodeShowing("R"));
    ExtChoosyGraphNode::refuseNew = false;
  }
  EXPECT_EQ(reports.size(), 2u);  // the view's own report of each node it could not make
  ExpectRender(View(), "[-] R\n");
  EXPECT_EQ(View().NodeCount(), 1);
  // Expanded again, the children come: nothing of the failed creations stands in their way.
  View().Expand(NodeShowing("R"));
  View().Expand(NodeShowing("R"));
  ExpectRender(View(), "[-] R\n  [+] A\n  [ ] B\n");
  // The children's instances were given back: the fixture finds nothing alive after the tree.
}

// In a children update, a new child the view makes no node for leaves the others in the model's
// order, with only the view's own report.
TEST_F(ChildWithoutNode, ANewChildTheViewRefusesInAnUpdateLeavesTheOthersInOrder) {
  KitModelObject_var a = Model("A");
  KitModelObject_var b = Model("B");
  models.push_back(Model("R", {a, b}));
  AddRoot(models.back());
  View().Expand(NodeShowing("R"));
  KitModelObject_var refused = Model("N");
  KitModelObject* root = models.back().get();
  root->ClearChildren();
  for (KitModelObject* child : {b.get(), refused.get(), a.get()}) root->AddChild(child);
  std::vector<KelReport> reports;
  {
    KelReportListenerScope watch([&](const KelReport& report) { reports.push_back(report); });
    ExtChoosyGraphNode::refuseNew = true;
    ExtensionOf(NodeShowing("R"))->UpdateChildren();
    ExtChoosyGraphNode::refuseNew = false;
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].source.rfind("view/", 0), 0u) << reports[0].source << ": " << reports[0].text;
  ExpectRender(View(), "[-] R\n  [ ] B\n  [ ] A\n");
}

TEST_F(NodeHooks, TheViewsExpandEventGoesThroughTheNodeClassesOwnDereference) {
  models.push_back(Model("R", {Model("A", {Model("A1")})}));
  AddRoot(models.back());
  ExtHookNode::dereferenceLevels.clear();
  Controller().SetDepth(1);
  View().Expand(NodeShowing("R"));
  ExpectRender(View(), "[-] R\n  [+] A\n");
  EXPECT_EQ(ExtHookNode::dereferenceLevels, std::vector<int>{1});
}

TEST_F(NodeHooks, AnUpdateElemThatChangesTheDepthAndTheMarkDoesNotChangeThemForTheExpansion) {
  models.push_back(ChainModel());
  AddRoot(models.back());
  KelNodeExtension* root = ExtensionOf(NodeShowing("R"));
  root->SetMarked(5);
  ExtHookNode::onUpdateElem = [this](ExtHookNode& node) {
    Controller().SetDepth(9);
    node.SetMarked(7);
  };
  View().Expand(NodeShowing("R"));
  View().Expand(NodeShowing("R"));
  EXPECT_EQ(Controller().GetDepth(), 1);
  EXPECT_EQ(root->GetMarked(), 5);
  EXPECT_EQ(CallsOn("R"), 3);  // the root's update, its expansion and its collapse
}

TEST_F(NodeHooks, AnUpdateElemThatChangesTheDepthAndTheMarkThenThrowsLeavesThemAsTheyWere) {
  models.push_back(ChainModel());
  AddRoot(models.back());
  KelNodeExtension* root = ExtensionOf(NodeShowing("R"));
  root->SetMarked(5);
  const auto throwing = [this](ExtHookNode& node) {
    const KelIGraphNode_var graph(&node);
    if (graph->GetText().Size() == 0 || graph->GetText()[1].Str() != "R") return;  // the root's own hook only
    Controller().SetDepth(9);
    node.SetMarked(7);
    KEL_THROW(KelError("hook failed"));
  };
  ExtHookNode::onUpdateElem = throwing;
  EXPECT_THROW(View().Expand(NodeShowing("R")), KelError);  // the expansion's UpdateElem
  EXPECT_EQ(Controller().GetDepth(), 1);
  EXPECT_EQ(root->GetMarked(), 5);
  ExtHookNode::onUpdateElem = throwing;
  EXPECT_THROW(root->UpdateIcon(), KelError);  // the icon refresh's UpdateElem
  EXPECT_EQ(root->GetMarked(), 5);
  ExtHookNode::onUpdateElem = nullptr;
}

TEST_F(NodeHooks, OnlyOneOfTheTwoExpansionsOfANewNodeCallsUpdateElem) {
  ASSERT_GE(KelArxSwitches::CreateNodeUpdateElem(), 1) << "runs with the switch at its default";
  Controller().SetDepth(3);
  models.push_back(ChainModel());
  AddRoot(models.back());
  EXPECT_EQ(CallsOn("A"), 1);  // its update at creation; its own expansion skips UpdateElem
  EXPECT_EQ(CallsOn("R"), 1);  // the root's expansion at AddRoot skips it too
}

TEST_F(NodeHooks, ANodeWhoseUpdateDropsTheControllerStopsItsFathersExpansionWithoutLeaks) {
  models.push_back(Model("R", {Model("A"), Model("B"), Model("C")}));
  AddRoot(models.back());
  const KelINavigContainer_var navigation = Navigation();
  ExtHookNode::onUpdate = [&navigation](ExtHookNode& node) {
    KelIGraphNode_var graph(&node);
    if (!graph->GetText().Size()) navigation->SetController(nullptr);  // the new node, before its text
  };
  View().Expand(NodeShowing("R"));
  // A was made (its text needs the controller too); B and C found none and gave their instances back.
  ExpectRender(View(), "[-] R\n  [+]\n");
  navigation->SetController(tree->controller);
}

}  // namespace
