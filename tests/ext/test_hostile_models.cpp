// Models that misbehave from inside the library's reads: they take the node being opened or
// updated out of its view, drop the tree, throw, or collapse the node. The tree stays sound
// (the checker finds nothing but what the model's failure left undone), nothing is left alive
// after it, and a later update of the father makes what a failure left out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExtHostileModel.h"
#include "ExtTree.h"
#include "KelErrorReport.h"
#include "KelIGraphContainer.h"
#include "KelIRedrawEvent.h"
#include "KelMetaClass.h"
#include "KelTreeChecker.h"
#include "KitExpectRender.h"

namespace {

// R (expanded) has A (collapsed, child A1) and B. Public: the attacks below reach into it.
class HostileModels : public ExtTreeFixture {
 public:
  void RemoveAllRoots() { Navigation()->RemoveAllRoots(); }
  void DropController() { tree->controller = nullptr; }

  ExtHostileModel_var r, a, a1, b;

 protected:
  void SetUp() override {
    ExtTreeFixture::SetUp();
    r = ExtHostileModel::New({"R"});
    a = ExtHostileModel::New({"A"});
    a1 = ExtHostileModel::New({"A1"});
    b = ExtHostileModel::New({"B"});
    r->SetChildren({a, b});
    a->SetChildren({a1});
    Navigation()->AddRoot(KelBaseUnknown_var(r.get()));
    View().Expand(NodeShowing("R"));
    ExpectRender(View(), "[-] R\n  [+] A\n  [ ] B\n");
  }
  void TearDown() override {
    for (ExtHostileModel* each : {r.get(), a.get(), a1.get(), b.get()}) each->ClearChildren();
    r = a = a1 = b = nullptr;
    ExtTreeFixture::TearDown();
  }
  std::string Check() { return tree->controller ? KelTreeChecker::Check(tree->controller) : ""; }
};

struct AttackCase {
  const char* name;
  // What the model does from inside the read.
  std::function<void(HostileModels&)> attack;
  bool fromIdentifiersOfA1;  // false: from A's GetChildren
  const char* drawn;
};

void PrintTo(const AttackCase& c, std::ostream* out) { *out << c.name; }

class NodeTakenOutWhileOpened : public HostileModels, public ::testing::WithParamInterface<AttackCase> {};

// Opening A through the view, while the model acts from inside its GetChildren, or from inside
// the GetIdentifiers of A's new child.
TEST_P(NodeTakenOutWhileOpened, StopsCleanly) {
  const AttackCase& c = GetParam();
  std::function<void()> attack = [this, &c] { c.attack(*this); };
  if (c.fromIdentifiersOfA1)
    a1->onIdentifiers = attack;
  else
    a->onChildren = attack;
  View().Expand(NodeShowing("A"));
  ExpectRender(View(), c.drawn);
  EXPECT_EQ(Check(), "");
}

const AttackCase kAttacks[] = {
    {"redrawsTheFatherAtOnceWithoutTheNode",
     [](HostileModels& t) {
       t.r->RemoveChild(t.a);
       KelIRedrawEvent_var(t.r.get())->RedrawChildren();
     },
     false, "[-] R\n  [ ] B\n"},
    {"redrawsTheFatherAtOnceWithoutTheNodeFromTheChildsIdentifiers",
     [](HostileModels& t) {
       t.r->RemoveChild(t.a);
       KelIRedrawEvent_var(t.r.get())->RedrawChildren();
     },
     true, "[-] R\n  [ ] B\n"},
    {"removesAllRoots", [](HostileModels& t) { t.RemoveAllRoots(); }, false, ""},
    {"removesAllRootsFromTheChildsIdentifiers", [](HostileModels& t) { t.RemoveAllRoots(); }, true, ""},
    // The controller goes once the event is over; what it had made stays drawn.
    {"releasesTheController", [](HostileModels& t) { t.DropController(); }, false,
     "[-] R\n  [-] A\n    [ ] A1\n  [ ] B\n"},
};

INSTANTIATE_TEST_SUITE_P(Attacks, NodeTakenOutWhileOpened, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<AttackCase>& info) { return std::string(info.param.name); });

TEST_F(HostileModels, ANodeRedrawnAwayDuringItsOwnUpdateStopsItsUpdate) {
  View().Expand(NodeShowing("A"));
  a->SetChildren({a1, ExtHostileModel::New({"A2"})});
  a->onChildren = [this] {
    r->RemoveChild(a);
    KelIRedrawEvent_var(r.get())->RedrawChildren();
  };
  tree->controller->PutInUpdateList(a);
  tree->application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [ ] B\n");
  EXPECT_EQ(Check(), "");
}

// The view's links are read after the model's: a child link the view lost from inside the
// father's GetChildren is not met, and the child the model still lists gets a node again.
TEST_F(HostileModels, AChildLinkTheViewLosesFromInsideTheFathersGetChildrenIsMadeAgain) {
  r->onChildren = [this] {
    const KelIGraphNode_var father(NodeShowing("R"));
    KelIGraphContainer_var(Container())->RemoveChildLink(KelIGraphLink_var::Adopt(father->GetChildLink(1)));
    ExpectRender(View(), "[-] R\n  [ ] B\n");
  };
  tree->controller->PutInUpdateList(r);
  tree->application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [+] A\n  [ ] B\n");
  EXPECT_EQ(Check(), "");
}

// A collapse from inside the node's own update, from its GetChildren or from the creation of a
// new child: the collapse wins, the node stays closed and out of the expanded-node memory.
class CollapsedDuringItsUpdate : public HostileModels, public ::testing::WithParamInterface<bool> {};

TEST_P(CollapsedDuringItsUpdate, StaysClosed) {
  const bool fromNewChild = GetParam();
  View().Expand(NodeShowing("A"));
  ExtHostileModel_var a2 = ExtHostileModel::New({"A2"});
  a->SetChildren({a1, a2});
  (fromNewChild ? a2->onIdentifiers : a->onChildren) = [this] { View().Expand(NodeShowing("A")); };  // a toggle
  tree->controller->PutInUpdateList(a);
  tree->application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [+] A\n  [ ] B\n");
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(From, CollapsedDuringItsUpdate, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "aNewChildsCreation" : "itsGetChildren");
                         });

// A child whose creation fails is taken out again; the error goes on to the caller (the end of
// transaction logs it first); the next update of the father makes the child.
struct FailureCase {
  const char* name;
  bool duringFlush;  // false: while opening A through the view
  bool fromRecount;  // false: from the new child's GetIdentifiers
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailingCreation : public HostileModels, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingCreation, TakesOutWhatWasMadeAndALaterUpdateMakesTheChild) {
  const FailureCase& c = GetParam();
  ExtHostileModel_var a2 = ExtHostileModel::New({"A2"});
  a2->SetChildren({ExtHostileModel::New({"A21"})});
  const std::function<void()> fail = [] { KEL_THROW(KelError("model unreadable")); };
  if (c.duringFlush) View().Expand(NodeShowing("A"));
  a->SetChildren({a1, a2});
  (c.fromRecount ? a2->onChildren : a2->onIdentifiers) = fail;
  {
    KelReportListenerScope quiet([](const KelReport&) {});
    if (c.duringFlush) {
      tree->controller->PutInUpdateList(a);
      EXPECT_THROW(tree->application.EndTransaction(), KelError);
    } else {
      EXPECT_THROW(View().Expand(NodeShowing("A")), KelError);
    }
  }
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n  [ ] B\n");
  EXPECT_NE(Check().find("the children of 'R!-!A' are ['A1'] in the view but"), std::string::npos) << Check();
  tree->controller->PutInUpdateList(a);
  tree->application.EndTransaction();
  ExpectRender(View(), "[-] R\n  [-] A\n    [ ] A1\n    [+] A2\n  [ ] B\n");
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Failures, FailingCreation,
                         ::testing::Values(FailureCase{"identifiersWhileOpened", false, false},
                                           FailureCase{"recountWhileOpened", false, true},
                                           FailureCase{"identifiersDuringTheFlush", true, false},
                                           FailureCase{"recountDuringTheFlush", true, true}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

// A root opened three levels deep, whose grandchild cannot be read: the root and its child stay,
// shown; the grandchild is made by a later update of its father.
TEST(FailingRoot, ADeeperLevelThatFailsDuringAddRootLeavesTheRootShown) {
  {
    KitTree tree;
    tree.controller->SetDepth(3);
    ExtHostileModel_var root = ExtHostileModel::New({"R"});
    ExtHostileModel_var child = ExtHostileModel::New({"C"});
    ExtHostileModel_var grandchild = ExtHostileModel::New({"G"});
    root->SetChildren({child});
    child->SetChildren({grandchild});
    grandchild->onIdentifiers = [] { KEL_THROW(KelError("model unreadable")); };
    const KelINavigContainer_var navigation(tree.container);
    EXPECT_THROW(navigation->AddRoot(KelBaseUnknown_var(root.get())), KelError);
    ExpectRender(tree.view, "[-] R\n  [-] C\n");
    tree.controller->PutInUpdateList(child);
    tree.application.EndTransaction();
    ExpectRender(tree.view, "[-] R\n  [-] C\n    [ ] G\n");
    EXPECT_EQ(KelTreeChecker::Check(tree.controller), "");
    tree.controller = nullptr;
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

// A root opened three levels deep, whose child detaches the controller from the view from inside
// its own creation: the child is made and shown, but its opening finds no controller to open it
// with (and says so), and the root's other children are not made.
TEST(DetachedRoot, AChildThatDetachesTheControllerDuringItsCreationIsShownUnopened) {
  {
    KitTree tree;
    tree.controller->SetDepth(3);
    ExtHostileModel_var root = ExtHostileModel::New({"R"});
    ExtHostileModel_var child = ExtHostileModel::New({"C"});
    root->SetChildren({child, ExtHostileModel::New({"D"})});
    child->SetChildren({ExtHostileModel::New({"G"})});
    const KelINavigContainer_var navigation(tree.container);
    child->onIdentifiers = [&navigation] { navigation->SetController(nullptr); };
    std::vector<std::string> reported;
    {
      KelReportListenerScope watch([&reported](const KelReport& report) { reported.push_back(report.text); });
      navigation->AddRoot(KelBaseUnknown_var(root.get()));
    }
    ExpectRender(tree.view, "[-] R\n  [+] C\n");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("controller != NULL"), std::string::npos) << reported[0];
    navigation->SetController(tree.controller.get());
    root->ClearChildren();
    child->ClearChildren();
    tree.controller = nullptr;
  }
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

// The view destroyed by the model from inside a read: the tree stops, and goes without leaks.
class ViewDestroyed : public ::testing::Test {
 protected:
  void SetUp() override {
    root = ExtHostileModel::New({"R"});
    child = ExtHostileModel::New({"C"});
    root->SetChildren({child, ExtHostileModel::New({"D"})});
    child->SetChildren({ExtHostileModel::New({"C1"})});
    KelINavigContainer_var(view->GetContainer())->AddRoot(KelBaseUnknown_var(root.get()));
  }
  void TearDown() override {
    controller = nullptr;
    view.reset();
    root = child = nullptr;
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }

  KelApplication application;
  std::unique_ptr<KelTextView> view = std::make_unique<KelTextView>();
  KelVar<KelNavigController> controller =
      KelMake<KelNavigController>(KelINavigContainer_var(view->GetContainer()), nullptr);
  ExtHostileModel_var root, child;
};

TEST_F(ViewDestroyed, DuringAnExpandEvent) {
  KelBaseUnknown* rootNode = view->Roots()[0];
  bool destroyed = false;
  child->onIdentifiers = [&] {
    view.reset();
    destroyed = true;
  };
  KelTextView* publishing = view.get();
  publishing->Expand(rootNode);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(KelTreeChecker::Check(controller), "");
}

TEST_F(ViewDestroyed, DuringAFlush) {
  view->Expand(view->Roots()[0]);
  root->AddChild(ExtHostileModel::New({"E"}));
  root->onChildren = [&] { view.reset(); };
  controller->PutInUpdateList(root);
  application.EndTransaction();
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(KelTreeChecker::Check(controller), "");
}

}  // namespace
