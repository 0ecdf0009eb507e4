// The tree checker, on trees built by hand on the text view: a sound one, and one for each broken
// invariant.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "KelArxTransaction.h"
#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelINavigContainer.h"
#include "KelINavigElement.h"
#include "KelINavigateObject.h"
#include "KelIRedrawEvent.h"
#include "KelMetaClass.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelTreeChecker.h"
#include "KitModelObject.h"
#include "KitTree.h"
#include "RedrawTestElements.h"

namespace {

// The tree and its parts are public: the broken cases below reach into them.
class TreeCheckerTest : public ::testing::Test {
 public:
  // The tree goes before the model objects it shows, and both before the check, since as members
  // they would otherwise live until after TearDown. An object still alive at that point has a
  // reference that nobody gave back.
  void TearDown() override {
    tree.reset();
    models.clear();
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }

  // Returns a copy and not a reference, because a later call can grow the vector and move its
  // elements.
  KitModelObject_var Model(const std::string& text) {
    models.push_back(KitModelObject::New({text}));
    return models.back();
  }
  KelNavigInstance* InstanceOf(KelBaseUnknown* node) {
    return RedrawTestTree::NodeElement(node)->GetAssociatedInstance();
  }
  static void Collapse(KelBaseUnknown* node) { KelIGraphNode_var(node)->SetDisplayState(0); }

  // A sound tree: R expanded with children a (expanded, child a1) and b (collapsed, child b1
  // never shown), every expanded node listed.
  void MakeSoundTree() {
    // The order of the Model calls matters: the broken cases pick objects by position, with 0 for
    // R, 1 for a, 2 for b, 3 for a1 and 4 for b1.
    KitModelObject_var r = Model("R");
    KitModelObject_var a = Model("a");
    KitModelObject_var b = Model("b");
    KitModelObject_var a1 = Model("a1");
    r->SetChildren({a, b});
    a->SetChildren({a1});
    b->SetChildren({Model("b1")});
    root = tree->AddNode(r, nullptr);
    aNode = tree->AddNode(a, root);
    bNode = tree->AddNode(b, root);
    a1Node = tree->AddNode(a1, aNode);
    // b has a model child without a node, which is sound only while b is collapsed; expanded, its
    // children would differ between view and model.
    Collapse(bNode);
    Collapse(a1Node);
    // Both expanded nodes that have children must be listed, or the checker reports them as
    // expanded but not listed.
    tree->controller->AddExpandedNode(InstanceOf(root));
    tree->controller->AddExpandedNode(InstanceOf(aNode));
  }
  std::string Check() { return KelTreeChecker::Check(tree->controller); }

  RedrawJournal journal;
  std::vector<KitModelObject_var> models;
  // Declared after the journal, whose address it takes, so the journal is built first and
  // destroyed last.
  std::unique_ptr<RedrawTestTree> tree = std::make_unique<RedrawTestTree>(&journal);
  KelBaseUnknown* root = nullptr;
  KelBaseUnknown* aNode = nullptr;
  KelBaseUnknown* bNode = nullptr;
  KelBaseUnknown* a1Node = nullptr;
};

TEST_F(TreeCheckerTest, ASoundTreeGivesAnEmptyReport) {
  MakeSoundTree();
  EXPECT_EQ(Check(), "");
}

struct BrokenCase {
  const char* name;
  // Breaks the sound tree; gives what undoes the break, or nothing when only the tree's end does.
  std::function<std::function<void()>(TreeCheckerTest&)> breakIt;
  // Each entry need only occur somewhere in the report, so further lines do not fail the test. A
  // single empty string means that the report must be empty.
  std::vector<std::string> reported;
};

// gtest finds this overload through the argument's namespace and prints the case name instead of
// the object's bytes.
void PrintTo(const BrokenCase& brokenCase, std::ostream* out) { *out << brokenCase.name; }

// TreeCheckerTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TreeCheckerBroken : public TreeCheckerTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(TreeCheckerBroken, ReportsEachBrokenInvariantInOneReadableLine) {
  MakeSoundTree();
  const std::function<void()> undo = GetParam().breakIt(*this);
  const std::string report = Check();
  for (const std::string& line : GetParam().reported) EXPECT_NE(report.find(line), std::string::npos) << report;
  // The loop above proves nothing for an empty string, which is found in every text, so this case
  // needs its own comparison.
  if (GetParam().reported == std::vector<std::string>{""}) {
    EXPECT_EQ(report, "");
  }
  if (!undo) return;  // a break that only the tree's end undoes
  undo();
  EXPECT_EQ(Check(), "") << "the tree is sound again once the break is undone";
}

// The array is built before any test runs, so each break receives the fixture as an argument. The
// undo functions may keep a reference to it because they are called within the same test.
const BrokenCase kBrokenCases[] = {
    {"countTooHigh",
     [](TreeCheckerTest& t) -> std::function<void()> {
       // The checker expects a count of one per registration plus one per child instance: for a
       // that is 1 + 1 (a1) = 2. The extra reference makes it 3.
       KelNavigInstance* instance = t.InstanceOf(t.aNode);
       instance->AddRef();
       return [instance] { instance->Release(); };
     },
     {"- 'R!-!a' has the count 3, not 2 (1 registrations, 1 child instances)\n"}},
    {"expandedNotListed",
     [](TreeCheckerTest& t) -> std::function<void()> {
       // Breaks two rules at once: b is now expanded without being listed, and its model child b1
       // has no node in the view.
       KelIGraphNode_var(t.bNode)->SetDisplayState(1);
       return [&t] { KelIGraphNode_var(t.bNode)->SetDisplayState(0); };
     },
     {"- 'R!-!b' is expanded but not listed in the expanded-node memory\n",
      "- the children of 'R!-!b' are [] in the view but ['b1'] in the model\n"}},
    {"leafExpandedOrListedIsNoBreak",
     [](TreeCheckerTest& t) -> std::function<void()> {
       // a1 has no model children, so being expanded without being listed is no fault.
       KelIGraphNode_var(t.a1Node)->SetDisplayState(1);
       return [&t] { KelIGraphNode_var(t.a1Node)->SetDisplayState(0); };
     },
     {""}},
    {"listedNotExpanded",
     [](TreeCheckerTest& t) -> std::function<void()> {
       // Only the memory changes; the display state of b stays collapsed.
       t.tree->controller->AddExpandedNode(t.InstanceOf(t.bNode));
       return [&t] { t.tree->controller->RemoveExpandedNode(t.InstanceOf(t.bNode)); };
     },
     {"- 'R!-!b' is listed in the expanded-node memory but not expanded\n"}},
    {"childrenOutOfStep",
     [](TreeCheckerTest& t) -> std::function<void()> {
       KitModelObject_var r = t.models[0];
       // Swaps a and b and adds a third child in the model alone. The report compares order as
       // well as content and shows both lists in one line.
       r->SetChildren({t.models[2], t.models[1], t.Model("new")});
       return [&t, r] { r->SetChildren({t.models[1], t.models[2]}); };
     },
     {"- the children of 'R' are ['a', 'b'] in the view but ['b', 'a', 'new'] in the model\n"}},
    {"nodeNotRegistered",
     [](TreeCheckerTest& t) -> std::function<void()> {
       t.models[2]->SetChildren({t.models[4]});
       // b is expanded and listed properly, which leaves the missing registration of b1's instance
       // as the fault. That instance still holds its father, so b has the count 2, while the
       // checker finds 1 registration and 0 registered children.
       KelIGraphNode_var(t.bNode)->SetDisplayState(1);
       t.tree->controller->AddExpandedNode(t.InstanceOf(t.bNode));
       KelBaseUnknown* stray = t.tree->AddNode(t.models[4], t.bNode, RedrawTestTree::Making::Unregistered);
       KelNavigInstance* instance = t.InstanceOf(stray);
       // The undo leads to another sound tree, not back to the first one: b ends up collapsed and
       // without model children.
       return [&t, instance] {
         t.models[2]->SetChildren({});
         instance->Release();
         t.tree->controller->RemoveExpandedNode(t.InstanceOf(t.bNode));
         KelIGraphNode_var(t.bNode)->SetDisplayState(0);
       };
     },
     {"- view node \"b1\" ('R!-!b!-!b1'): its instance is not registered for it\n",
      "- 'R!-!b' has the count 2, not 1 (1 registrations, 0 child instances)\n",
      "- 1 live instances are registered with no controller\n"}},
    {"childLinkedButNeverAddedToTheView",
     [](TreeCheckerTest& t) -> std::function<void()> {
       // The late child is in the model, linked below R and registered, but missing from the view.
       // Each of the three checks that meet it reports its own line.
       KitModelObject_var r = t.models[0];
       KitModelObject_var late = t.Model("late");
       r->SetChildren({t.models[1], t.models[2], late});
       t.tree->AddNode(late, t.root, RedrawTestTree::Making::NotInView);
       return nullptr;
     },
     {"- view node \"late\" under 'R' is linked but the view does not show it\n",
      "- the children of 'R' are ['a', 'b'] in the view but ['a', 'b', 'late'] in the model\n",
      "- 'R!-!late' is registered but not shown in the view\n"}},
    {"registeredNotShown",
     [](TreeCheckerTest& t) -> std::function<void()> {
       // Without a father the object touches no child list, so only its registration is at odds
       // with the view.
       t.tree->AddNode(t.Model("ghost"), nullptr, RedrawTestTree::Making::NotInView);
       return nullptr;
     },
     {"- 'ghost' is registered but not shown in the view\n"}},
    {"nodeWithoutInstance",
     [](TreeCheckerTest& t) -> std::function<void()> {
       KelIGraphFactory_var factory(t.tree->view->GetContainer());
       KelIGraphContainer_var graph(t.tree->view->GetContainer());
       const KelIGraphNode_var father(t.a1Node);
       // Built through the factory by hand, since the tree helper would give the node an instance.
       // It has to be created, linked to its father and added to the graph for the view to show
       // it.
       const auto node = KelIGraphNode_var::Adopt(factory->CreateGraphNode(father, nullptr, 0));
       KelIGraphLink_var::Adopt(factory->CreateGraphLink(father, node));
       graph->AddGraphNode(KelIGraphNode_var(), node);
       // With a1 expanded, its children are compared too, and the node without an instance appears
       // as (none) against an empty model list.
       father->SetDisplayState(1);
       return nullptr;
     },
     {"- view node \"\" has no instance\n",
      "- the children of 'R!-!a!-!a1' are [(none)] in the view but [] in the model\n"}},
    {"instanceLeftUnregistered",
     [](TreeCheckerTest& t) -> std::function<void()> {
       // Made directly, without the tree helper, so no controller registers it. The undo gives
       // back the reference it was created with.
       auto* stray = new KelNavigInstance(KelBaseUnknown_var(t.models[0]), nullptr);
       return [stray] { stray->Release(); };
     },
     {"- 1 live instances are registered with no controller\n"}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Invariants, TreeCheckerBroken, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A controller mode the engine supports, on a tree built by the engine itself.
struct ModeCase {
  const char* name;
  bool noDuplicate;
  bool severalFathers;  // what the view answers to AcceptsSeveralFathers
  int depth;            // the controller's depth when the root is added (-1: every level)
  bool fixDepth;
  bool transaction;  // a KelArxTransaction open: the memory knows nodes by their model object too
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class TreeCheckerModes : public ::testing::TestWithParam<ModeCase> {
 protected:
  // The transaction was made on the tree's container, so it goes first, then the tree, then the
  // links between the model objects and last the objects themselves.
  void TearDown() override {
    transaction.reset();
    tree.reset();
    for (const KitModelObject_var& model : models) model->ClearChildren();
    models.clear();
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }
  KitModelObject_var Model(const std::string& text) {
    models.push_back(KitModelObject::New({text}));
    return models.back();
  }
  // Expands, through the view's events, every collapsed node whose model object has children,
  // until none is left: twins and shared objects then show every way they can.
  void ExpandEverything() {
    // Expanding adds nodes, so each round works on a fresh list. From a collapsed R in the plain
    // mode, the first round opens R, the next the 200 fathers, the third the nodes of x. The loop
    // ends only because an expanded node no longer counts as collapsed.
    for (std::vector<KelBaseUnknown*> collapsed = Collapsed(); !collapsed.empty(); collapsed = Collapsed())
      for (KelBaseUnknown* node : collapsed) tree->view.Expand(node);
  }
  std::vector<KelBaseUnknown*> Collapsed() {
    std::vector<KelBaseUnknown*> collapsed;
    for (KelBaseUnknown* node : tree->view.Nodes()) {
      const KelIGraphNode_var graph(node);
      // A node that already has child links is skipped even when collapsed, as its children have
      // been built before.
      if (graph->IsExpanded() || graph->GetNbChildLinks() > 0) continue;
      KelNavigInstance* instance = KelINavigElement_var(node)->GetAssociatedInstance();
      // A node without an instance gives a null model, and a null or empty child list counts as a
      // leaf; neither is collected.
      const KelINavigateObject_var model(instance ? instance->GetReferenceImpl() : nullptr);
      const std::unique_ptr<KelListValKelBaseUnknown_var> children(model ? model->GetChildren() : nullptr);
      if (children && children->Size() > 0) collapsed.push_back(node);
    }
    return collapsed;
  }

  // Finds a node already in the view by its own object and its father's. Only the first father
  // link is looked at, so a node with several fathers is found under the first one alone. Gives
  // null when nothing matches.
  KelBaseUnknown* NodeUnder(const KitModelObject_var& father, const KitModelObject_var& child) {
    for (KelBaseUnknown* node : tree->view.Nodes()) {
      KelNavigInstance* instance = KelINavigElement_var(node)->GetAssociatedInstance();
      const KelIGraphNode_var graph(node);
      // Roots have no father link and must be passed over before GetFatherLink(1) is called.
      if (!instance || !instance->GetReference()->IsEqual(child.get()) || graph->GetNbFatherLinks() == 0) continue;
      const auto link = KelIGraphLink_var::Adopt(graph->GetFatherLink(1));
      const auto above = KelBaseUnknown_var::Adopt(link->GetFatherNode());
      KelNavigInstance* fatherInstance = KelINavigElement_var(above.get())->GetAssociatedInstance();
      if (fatherInstance && fatherInstance->GetReference()->IsEqual(father.get())) return node;
    }
    return nullptr;
  }

  std::vector<KitModelObject_var> models;
  std::unique_ptr<KitTree> tree;
  std::unique_ptr<KelArxTransaction> transaction;
};

// One object x under two hundred fathers, and twice under one of them; below x a child, below the
// fathers' father a leaf.
TEST_P(TreeCheckerModes, ASoundTreeGivesAnEmptyReportInEveryMode) {
  KelTextViewOptions options;
  options.acceptsSeveralFathers = GetParam().severalFathers;
  tree = std::make_unique<KitTree>(options);
  // The modes are set before AddRoot, because the depth already takes effect when the root is
  // added.
  if (GetParam().noDuplicate) tree->controller->SetNoDuplicate();
  tree->controller->SetDepth(GetParam().depth);
  tree->controller->SetFixDepthMode(GetParam().fixDepth ? 1 : 0);
  KitModelObject_var root = Model("R");
  KitModelObject_var x = Model("x");
  x->SetChildren({Model("y")});
  std::vector<KelBaseUnknown*> fathers;
  for (int n = 0; n < 200; ++n) {
    KitModelObject_var father = Model("f" + std::to_string(n));
    // The first father lists x twice, so x occurs 199 + 2 = 201 times in the model. This covers
    // the same object both under different fathers and repeated under one.
    father->SetChildren(n == 0 ? std::vector<KelBaseUnknown*>{x, x} : std::vector<KelBaseUnknown*>{x});
    fathers.push_back(father);
  }
  fathers.push_back(Model("leaf"));
  root->SetChildren(fathers);
  if (GetParam().transaction) {
    // Opened before the root is added and kept until TearDown, so the tree is built and both
    // checks run while it exists.
    transaction = std::make_unique<KelArxTransaction>(KelINavigElement_var(tree->container).get());
    transaction->Start();
  }
  KelINavigContainer_var(tree->container)->AddRoot(KelBaseUnknown_var(root));
  ExpandEverything();
  tree->application.EndTransaction();
  EXPECT_EQ(KelTreeChecker::Check(tree->controller), "");
  // The redraw is sent to the one model object x, which may be shown in many places; the second
  // check shows that the tree is still sound in all of them.
  KelIRedrawEvent_var(x.get())->Redraw();
  tree->application.EndTransaction();
  EXPECT_EQ(KelTreeChecker::Check(tree->controller), "") << "after a redraw of the shared object";
}

// Inside a transaction the memory knows an expanded node by its model object too, so an object
// shown expanded in one place and collapsed in another is listed for both: no fault.
TEST_F(TreeCheckerModes, AnObjectShownExpandedOnceAndCollapsedElsewhereIsNoFaultInsideATransaction) {
  // As a TEST_F this has no parameter, so it must not call GetParam(), although its fixture is a
  // parameterized one.
  tree = std::make_unique<KitTree>();
  transaction = std::make_unique<KelArxTransaction>(KelINavigElement_var(tree->container).get());
  transaction->Start();
  KitModelObject_var root = Model("R");
  KitModelObject_var a = Model("a");
  KitModelObject_var b = Model("b");
  KitModelObject_var shared = Model("s");
  shared->SetChildren({Model("t")});
  a->SetChildren({shared});
  b->SetChildren({shared});
  root->SetChildren({a, b});
  KelINavigContainer_var(tree->container)->AddRoot(KelBaseUnknown_var(root));
  // The expansions go from the top down, as NodeUnder finds only nodes the view already has: a and
  // b need R expanded, and s under a needs a expanded. The node of s under b is left collapsed on
  // purpose.
  tree->view.Expand(tree->view.Nodes().front());
  tree->view.Expand(NodeUnder(root, a));
  tree->view.Expand(NodeUnder(root, b));
  tree->view.Expand(NodeUnder(a, shared));
  tree->application.EndTransaction();
  // Confirms the mixed state first; if both nodes of s were in the same state, the empty report
  // would not cover this case.
  ASSERT_TRUE(KelIGraphNode_var(NodeUnder(a, shared))->IsExpanded());
  ASSERT_FALSE(KelIGraphNode_var(NodeUnder(b, shared))->IsExpanded());
  EXPECT_EQ(KelTreeChecker::Check(tree->controller), "");
}

// The values follow the order of the fields: "noDuplicateFixDepth" sets noDuplicate, leaves
// severalFathers off, uses depth 2, fixes the depth and opens no transaction. The transaction
// modes all stay at depth 1.
INSTANTIATE_TEST_SUITE_P(Modes, TreeCheckerModes,
                         ::testing::Values(ModeCase{"plain", false, false, 1, false, false},
                                           ModeCase{"severalFathers", false, true, 1, false, false},
                                           ModeCase{"noDuplicate", true, false, 1, false, false},
                                           ModeCase{"noDuplicateSeveralFathers", true, true, 1, false, false},
                                           ModeCase{"noDuplicateDepthThree", true, false, 3, false, false},
                                           ModeCase{"noDuplicateSeveralFathersDepthThree", true, true, 3, false, false},
                                           ModeCase{"depthEverything", false, false, -1, false, false},
                                           ModeCase{"noDuplicateDepthEverything", true, false, -1, false, false},
                                           ModeCase{"noDuplicateFixDepth", true, false, 2, true, false},
                                           ModeCase{"transaction", false, false, 1, false, true},
                                           ModeCase{"transactionSeveralFathers", false, true, 1, false, true},
                                           ModeCase{"transactionNoDuplicate", true, false, 1, false, true}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

}  // namespace
