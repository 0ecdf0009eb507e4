// The tree checker, on trees built by hand on the text view: a sound one, and one for each broken
// invariant.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelMetaClass.h"
#include "KelNavigInstance.h"
#include "KelTreeChecker.h"
#include "KitModelObject.h"
#include "RedrawTestElements.h"

namespace {

// The tree and its parts are public: the broken cases below reach into them.
class TreeCheckerTest : public ::testing::Test {
 public:
  void TearDown() override {
    tree.reset();
    models.clear();
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }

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
    Collapse(bNode);
    Collapse(a1Node);
    tree->controller->AddExpandedNode(InstanceOf(root));
    tree->controller->AddExpandedNode(InstanceOf(aNode));
  }
  std::string Check() { return KelTreeChecker::Check(tree->controller); }

  RedrawJournal journal;
  std::vector<KitModelObject_var> models;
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
  std::vector<std::string> reported;
};

void PrintTo(const BrokenCase& brokenCase, std::ostream* out) { *out << brokenCase.name; }

class TreeCheckerBroken : public TreeCheckerTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(TreeCheckerBroken, ReportsEachBrokenInvariantInOneReadableLine) {
  MakeSoundTree();
  const std::function<void()> undo = GetParam().breakIt(*this);
  const std::string report = Check();
  for (const std::string& line : GetParam().reported) EXPECT_NE(report.find(line), std::string::npos) << report;
  if (GetParam().reported == std::vector<std::string>{""}) {
    EXPECT_EQ(report, "");
  }
  if (!undo) return;  // a break that only the tree's end undoes
  undo();
  EXPECT_EQ(Check(), "") << "the tree is sound again once the break is undone";
}

const BrokenCase kBrokenCases[] = {
    {"countTooHigh",
     [](TreeCheckerTest& t) -> std::function<void()> {
       KelNavigInstance* instance = t.InstanceOf(t.aNode);
       instance->AddRef();
       return [instance] { instance->Release(); };
     },
     {"- 'R!-!a' has the count 3, not 2 (1 registrations, 1 child instances)\n"}},
    {"expandedNotListed",
     [](TreeCheckerTest& t) -> std::function<void()> {
       KelIGraphNode_var(t.bNode)->SetDisplayState(1);
       return [&t] { KelIGraphNode_var(t.bNode)->SetDisplayState(0); };
     },
     {"- 'R!-!b' is expanded but not listed in the expanded-node memory\n",
      "- the children of 'R!-!b' are [] in the view but ['b1'] in the model\n"}},
    {"leafExpandedOrListedIsNoBreak",
     [](TreeCheckerTest& t) -> std::function<void()> {
       KelIGraphNode_var(t.a1Node)->SetDisplayState(1);
       return [&t] { KelIGraphNode_var(t.a1Node)->SetDisplayState(0); };
     },
     {""}},
    {"listedNotExpanded",
     [](TreeCheckerTest& t) -> std::function<void()> {
       t.tree->controller->AddExpandedNode(t.InstanceOf(t.bNode));
       return [&t] { t.tree->controller->RemoveExpandedNode(t.InstanceOf(t.bNode)); };
     },
     {"- 'R!-!b' is listed in the expanded-node memory but not expanded\n"}},
    {"childrenOutOfStep",
     [](TreeCheckerTest& t) -> std::function<void()> {
       KitModelObject_var r = t.models[0];
       r->SetChildren({t.models[2], t.models[1], t.Model("new")});
       return [&t, r] { r->SetChildren({t.models[1], t.models[2]}); };
     },
     {"- the children of 'R' are ['a', 'b'] in the view but ['b', 'a', 'new'] in the model\n"}},
    {"nodeNotRegistered",
     [](TreeCheckerTest& t) -> std::function<void()> {
       t.models[2]->SetChildren({t.models[4]});
       KelIGraphNode_var(t.bNode)->SetDisplayState(1);
       t.tree->controller->AddExpandedNode(t.InstanceOf(t.bNode));
       KelBaseUnknown* stray = t.tree->AddNode(t.models[4], t.bNode, RedrawTestTree::Making::Unregistered);
       KelNavigInstance* instance = t.InstanceOf(stray);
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
       t.tree->AddNode(t.Model("ghost"), nullptr, RedrawTestTree::Making::NotInView);
       return nullptr;
     },
     {"- 'ghost' is registered but not shown in the view\n"}},
    {"nodeWithoutInstance",
     [](TreeCheckerTest& t) -> std::function<void()> {
       KelIGraphFactory_var factory(t.tree->view->GetContainer());
       KelIGraphContainer_var graph(t.tree->view->GetContainer());
       const KelIGraphNode_var father(t.a1Node);
       const auto node = KelIGraphNode_var::Adopt(factory->CreateGraphNode(father, nullptr, 0));
       KelIGraphLink_var::Adopt(factory->CreateGraphLink(father, node));
       graph->AddGraphNode(KelIGraphNode_var(), node);
       father->SetDisplayState(1);
       return nullptr;
     },
     {"- view node \"\" has no instance\n",
      "- the children of 'R!-!a!-!a1' are [(none)] in the view but [] in the model\n"}},
    {"instanceLeftUnregistered",
     [](TreeCheckerTest& t) -> std::function<void()> {
       auto* stray = new KelNavigInstance(KelBaseUnknown_var(t.models[0]), nullptr);
       return [stray] { stray->Release(); };
     },
     {"- 1 live instances are registered with no controller\n"}},
};

INSTANTIATE_TEST_SUITE_P(Invariants, TreeCheckerBroken, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
