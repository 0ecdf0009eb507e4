// Drawing: markers, text, selection, collapsed and pending nodes, shared nodes and cycles.
#include <gtest/gtest.h>

#include <ostream>

#include "HandTree.h"
#include "KelErrorReport.h"
#include "KitExpectRender.h"
#include "KitTreeFixture.h"

namespace {
// The display states decide the marker drawn before a node: Expanded gives [-], Collapsed gives
// [+] and ActivatorHidden gives [ ]. The marker follows the state and not the children, so an
// expanded leaf still shows [-].
constexpr int Expanded = KelIGraphNode::Expanded;
constexpr int Collapsed = 0;
constexpr int NoActivator = KelIGraphNode::ActivatorHidden;
}  // namespace

class ViewRenderTest : public KitTreeFixture {};

// Draws one tree twice: first with a collapsed, a hidden and a pending node, then after each of
// three changes has had its effect. The hidden node must be missing from both pictures.
TEST_F(ViewRenderTest, DrawsTheShownTreeWithMarkersTextAndSelection) {
  HandTree hand(Container());
  KelIGraphNode_var garden = hand.Root("Garden");
  KelIGraphNode_var roses = hand.Child(garden, "Roses red", Collapsed);
  hand.Child(roses, "Hidden below a collapsed node");
  KelIGraphNode_var tools = hand.Child(garden, "Tools");
  hand.Child(tools, "Rake", NoActivator)->Select(1);
  // An empty text leaves the marker alone on its line, without a space after it.
  hand.Child(tools, "", Collapsed);
  // Its father Tools is expanded, so it is the hidden flag alone that keeps this node out of the
  // picture.
  hand.Child(tools, "Secret")->SetHidden(1);
  KelIGraphNode_var kitchen = hand.Root("Kitchen", Collapsed);
  kitchen->Select(1);
  // Made and linked but not added yet: not shown.
  KelIGraphNode_var pending = KelIGraphNode_var::Adopt(hand.factory->CreateGraphNode(garden, nullptr, 0));
  // The link makes it Garden's third child, which fixes its place after Tools before the node is
  // shown at all.
  hand.Link(garden, pending);

  ExpectRender(View(),
               "[-] Garden\n"
               "  [+] Roses red\n"
               "  [-] Tools\n"
               "    [ ] Rake *\n"
               "    [+]\n"
               "[+] Kitchen *\n");

  // Adding does not turn the node into a root: it is drawn under Garden, where it was linked. It
  // has no text and state 0, hence the bare [+] line.
  hand.container->AddGraphNode(nullptr, pending);
  // Takes the star from Kitchen only; Rake was selected on its own and keeps its star.
  kitchen->Select(0);
  roses->SetDisplayState(Expanded);
  ExpectRender(View(),
               "[-] Garden\n"
               "  [-] Roses red\n"
               "    [-] Hidden below a collapsed node\n"
               "  [-] Tools\n"
               "    [ ] Rake *\n"
               "    [+]\n"
               "  [+]\n"
               "[+] Kitchen\n");
}

// No nodes gives an empty string, without even a line break.
TEST_F(ViewRenderTest, EmptyViewDrawsNothing) { ExpectRender(View(), ""); }

class ViewSeveralFathersTest : public KitTreeFixtureWith<KitSeveralFathersOptions> {};

// S exists once but is drawn with its whole subtree below A and again below B.
TEST_F(ViewSeveralFathersTest, ASharedNodeIsDrawnUnderEachFather) {
  HandTree hand(Container());
  KelIGraphNode_var a = hand.Root("A");
  KelIGraphNode_var b = hand.Root("B");
  KelIGraphNode_var shared = hand.Child(a, "S");
  hand.Child(shared, "T");
  ASSERT_TRUE(hand.Link(b, shared));

  EXPECT_EQ(hand.container->AcceptsSeveralFathers(), 1);
  EXPECT_EQ(shared->GetNbFatherLinks(), 2);
  ExpectRender(View(),
               "[-] A\n"
               "  [-] S\n"
               "    [-] T\n"
               "[-] B\n"
               "  [-] S\n"
               "    [-] T\n");
}

// The default options allow one father for a node. The second link must be refused with exactly
// one report, and the tree must look as if the call had never been made.
TEST_F(ViewRenderTest, WithoutSeveralFathersASecondFatherLinkIsRefused) {
  HandTree hand(Container());
  KelIGraphNode_var a = hand.Root("A");
  KelIGraphNode_var b = hand.Root("B");
  KelIGraphNode_var child = hand.Child(a, "S");
  std::vector<KelReport> reports;
  {
    // Reports reach this lambda as long as the scope lives. The block ends it before the checks,
    // so they read a finished list.
    KelReportListenerScope listen([&](const KelReport& r) { reports.push_back(r); });
    EXPECT_FALSE(hand.Link(b, child));
  }
  // An ASSERT, because the lines below index reports[0].
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
  EXPECT_NE(reports[0].text.find("several fathers"), std::string::npos) << reports[0].text;
  EXPECT_EQ(hand.container->AcceptsSeveralFathers(), 0);
  // The refused link left no trace on the child's side, and the view counts only the link from A
  // to S.
  EXPECT_EQ(child->GetNbFatherLinks(), 1);
  EXPECT_EQ(View().LinkCount(), 1);
  ExpectRender(View(),
               "[-] A\n"
               "  [-] S\n"
               "[-] B\n");
}

struct CycleCase {
  const char* name;
  // Needed only where the closing link gives a node its second father. In R -> A -> R the root had
  // none before, so one father each is enough.
  bool severalFathers;
  // Builds the tree on the hand; the cycle closes with the last link.
  void (*build)(HandTree& hand);
  const char* expected;
};

// GoogleTest shows a case by its name, never by the bytes of the struct (padding included).
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

// Builds the view from the row: the fixture gets its options through ViewOptions, so each case can
// choose whether several fathers are accepted.
class ViewCycleTest : public KitTreeFixture, public ::testing::WithParamInterface<CycleCase> {
  KelTextViewOptions ViewOptions() const override {
    KelTextViewOptions options;
    options.acceptsSeveralFathers = GetParam().severalFathers;
    return options;
  }
};

// Drawing has to end on a cycle. A node already on the chain from the root to the current line
// gets one more line with the cycle mark, and its children are not drawn again.
TEST_P(ViewCycleTest, ANodeMetAgainOnItsChainIsDrawnOnceAndMarked) {
  HandTree hand(Container());
  GetParam().build(hand);
  ExpectRender(View(), GetParam().expected);
}

// In the second row the chain is R, A, B. Below B come C and then A, which is already on the
// chain, so A gets "(cycle)" and ends there. The star follows the cycle mark because the selection
// belongs to the node, wherever it is drawn.
INSTANTIATE_TEST_SUITE_P(Cycles, ViewCycleTest,
                         ::testing::Values(CycleCase{"BackToTheRootWithOneFatherEach", false,
                                                     [](HandTree& hand) {
                                                       KelIGraphNode_var r = hand.Root("R");
                                                       KelIGraphNode_var a = hand.Child(r, "A");
                                                       // R gets a father link by this but remains a root,
                                                       // so the drawing still starts from it.
                                                       hand.Link(a, r);
                                                     },
                                                     "[-] R\n"
                                                     "  [-] A\n"
                                                     "    [-] R (cycle)\n"},
                                           CycleCase{"SelectedNodeReachedAgainThroughASecondFather", true,
                                                     [](HandTree& hand) {
                                                       KelIGraphNode_var r = hand.Root("R");
                                                       KelIGraphNode_var a = hand.Child(r, "A");
                                                       KelIGraphNode_var b = hand.Child(a, "B");
                                                       hand.Child(b, "C", Collapsed);
                                                       // Made after C, so the marked line comes below C's.
                                                       hand.Link(b, a);
                                                       a->Select(1);
                                                     },
                                                     "[-] R\n"
                                                     "  [-] A *\n"
                                                     "    [-] B\n"
                                                     "      [+] C\n"
                                                     "      [-] A (cycle) *\n"},
                                           CycleCase{"ANodeItsOwnChild", false,
                                                     [](HandTree& hand) {
                                                       KelIGraphNode_var r = hand.Root("R");
                                                       // The shortest cycle: R is father and child of the
                                                       // same link.
                                                       hand.Link(r, r);
                                                     },
                                                     "[-] R\n"
                                                     "  [-] R (cycle)\n"}),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });
