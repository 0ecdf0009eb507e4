// Taking parts out of the view: what goes, what stays, and the notifications that follow.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "HandTree.h"
#include "KelTextViewNotifications.h"
#include "KitExpectRender.h"
#include "KitTreeFixture.h"
#include "ViewTestWatcher.h"

namespace {

// R -> A -> (B, C), C -> D, and a second root X -> C: C is shared.
struct SharedTree {
  // Builds the shape with links numbered R-A, A-B, A-C, C-D, X-C. A is C's first father and X its
  // second, and the expected orders in the tests depend on both that and the order of the calls.
  explicit SharedTree(HandTree& hand)
      : r(hand.Root("R")),
        a(hand.Child(r, "A")),
        b(hand.Child(a, "B")),
        c(hand.Child(a, "C")),
        d(hand.Child(c, "D")),
        x(hand.Root("X")) {
    // Gives C its second father link. A view that does not accept several fathers refuses such a
    // link, so this struct needs the several-fathers options.
    hand.Link(x, c);
    // Links are looked up only after the last one is made. Positions count from 1 in the order of
    // creation, so A-C is child link 2 of A because B was made before C.
    ra = HandTree::ChildLink(r, 1);
    ab = HandTree::ChildLink(a, 1);
    ac = HandTree::ChildLink(a, 2);
    cd = HandTree::ChildLink(c, 1);
    xc = HandTree::ChildLink(x, 1);
  }
  // An ASSERT that fails in here leaves only this helper, not the test that called it. The names
  // given are the ones the watcher puts into its seen entries, so they must match the strings the
  // tests expect.
  void WatchAll(ViewTestWatcher& watcher) {
    // Only the first entry spells out std::pair. The list's element type is deduced from it, which
    // lets the others be plain braces.
    for (auto [node, name] : {std::pair{r, "R"}, {a, "A"}, {b, "B"}, {c, "C"}, {d, "D"}, {x, "X"}})
      ASSERT_TRUE(watcher.Watch(node, name));
    for (auto [link, name] : {std::pair{ra, "R-A"}, {ab, "A-B"}, {ac, "A-C"}, {cd, "C-D"}, {xc, "X-C"}})
      ASSERT_TRUE(watcher.Watch(link, name));
  }
  // Members are initialized in the order declared here, whatever the constructor's list says. Each
  // child needs its father built first, so a must stay after r, b and c after a, and d after c.
  KelIGraphNode_var r, a, b, c, d, x;
  KelIGraphLink_var ra, ab, ac, cd, xc;
};

// One removal on a fresh SharedTree and everything to be seen afterwards. The tree starts with 6
// nodes and 5 links, so the two counts are what remains of those.
struct RemovalCase {
  // Becomes the end of the GoogleTest name, so it may hold only letters and digits and must differ
  // from row to row.
  const char* name;
  std::function<void(KelIGraphContainer_var&, SharedTree&)> remove;
  // Element names in the exact order of their notifications, without the kRemoved prefix that the
  // test puts in front.
  std::vector<std::string> notifications;
  const char* render;
  int nodesLeft;
  int linksLeft;
};

// GoogleTest shows a case by its name, never by the bytes of the struct (padding included).
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

// The trailing space matters: a seen entry is the notification's class name, a space and the
// watched name, for example "KelTextViewRemovedNotification A-B".
const char* const kRemoved = "KelTextViewRemovedNotification ";

}  // namespace

class ViewRemovalTest : public KitTreeFixtureWith<KitSeveralFathersOptions>,
                        public ::testing::WithParamInterface<RemovalCase> {};

// Runs once for each row of Removals. The watcher records who notified and in which order, while
// onEvent looks at the publisher and the whole view at that very moment. Both are compared with
// the row after the removal has returned.
TEST_P(ViewRemovalTest, WhatHangsOnlyBelowGoesAndEachElementNotifiesAfterItLeft) {
  HandTree hand(Container());
  SharedTree tree(hand);
  // Made with new and given up with Release at the end. It is attached once the tree stands, so
  // only the removal can add to seen.
  auto* watcher = new ViewTestWatcher;
  tree.WatchAll(*watcher);
  std::vector<std::string> rendersDuringNotifications;
  // Called from inside the remove call below, so the locals it captures by reference are still
  // alive.
  watcher->onEvent = [&](KelBaseUnknown* publisher, KelNotification*) {
    // The element has left the view by the time it notifies.
    EXPECT_EQ(View().NumberOf(publisher), 0u);
    // A publisher that answers as a graph node is checked as a node. The else branch takes it for
    // a link, since nodes and links are all that WatchAll watches.
    if (KelIGraphNode_var node{publisher}) {
      EXPECT_EQ(KelIGraphContainer_var::Adopt(node->GetGraphContainer()), nullptr);
      EXPECT_EQ(node->GetNbFatherLinks(), 0);
    } else {
      KelIGraphLink_var link(publisher);
      // A link that left has lost its father and its place: 0 is no valid position, because
      // positions start at 1.
      EXPECT_EQ(KelBaseUnknown_var::Adopt(link->GetFatherNode()), nullptr);
      EXPECT_EQ(link->GetPositionInFather(), 0);
    }
    // Each picture is compared below with the final one. If elements left and notified in turns,
    // the early pictures would still show elements that are about to go.
    rendersDuringNotifications.push_back(View().Render());
  };

  GetParam().remove(hand.container, tree);

  std::vector<std::string> expected;
  for (const std::string& element : GetParam().notifications) expected.push_back(kRemoved + element);
  // Compares whole lists, so a missing, repeated or misplaced notification fails as well as a
  // wrong one.
  EXPECT_EQ(watcher->seen, expected);
  ExpectRender(View(), GetParam().render);
  for (const std::string& render : rendersDuringNotifications) EXPECT_EQ(render, GetParam().render);
  EXPECT_EQ(View().NodeCount(), GetParam().nodesLeft);
  EXPECT_EQ(View().LinkCount(), GetParam().linksLeft);
  watcher->Release();
}

// In the first row R-A goes. A hangs on nothing else and follows with B, while C stays because X
// holds it: 6 - 2 = 4 nodes are left, and 5 - 3 = 2 links, C-D and X-C. A removed node's father
// links come first, then the node, then its child links, each followed by the child if that goes
// too. Removing C therefore gives A-C, X-C, C, C-D, D.
INSTANTIATE_TEST_SUITE_P(
    Removals, ViewRemovalTest,
    ::testing::Values(RemovalCase{"ChildLinkTakesTheSubtreeButNotTheSharedNode",
                                  [](KelIGraphContainer_var& c, SharedTree& t) { c->RemoveChildLink(t.ra); },
                                  {"R-A", "A", "A-B", "B", "A-C"},
                                  "[-] R\n"
                                  "[-] X\n"
                                  "  [-] C\n"
                                  "    [-] D\n",
                                  4,
                                  2},
                      RemovalCase{"ChildLinksOfANodeKeepTheNode",
                                  [](KelIGraphContainer_var& c, SharedTree& t) { c->RemoveChildLinks(t.a); },
                                  {"A-B", "B", "A-C"},
                                  "[-] R\n"
                                  "  [-] A\n"
                                  "[-] X\n"
                                  "  [-] C\n"
                                  "    [-] D\n",
                                  5,
                                  3},
                      RemovalCase{"GraphNodeTakesItsFatherLinksToo",
                                  [](KelIGraphContainer_var& c, SharedTree& t) { c->RemoveGraphNode(t.a); },
                                  {"R-A", "A", "A-B", "B", "A-C"},
                                  "[-] R\n"
                                  "[-] X\n"
                                  "  [-] C\n"
                                  "    [-] D\n",
                                  4,
                                  2},
                      RemovalCase{"SharedNodeGoesWithAllItsFathers",
                                  [](KelIGraphContainer_var& c, SharedTree& t) { c->RemoveGraphNode(t.c); },
                                  {"A-C", "X-C", "C", "C-D", "D"},
                                  "[-] R\n"
                                  "  [-] A\n"
                                  "    [-] B\n"
                                  "[-] X\n",
                                  4,
                                  2},
                      RemovalCase{"RootGoesWithWhatOnlyItHolds",
                                  [](KelIGraphContainer_var& c, SharedTree& t) { c->RemoveGraphNode(t.x); },
                                  {"X", "X-C"},
                                  "[-] R\n"
                                  "  [-] A\n"
                                  "    [-] B\n"
                                  "    [-] C\n"
                                  "      [-] D\n",
                                  5,
                                  4},
                      RemovalCase{"WhatLeftAlreadyIsNoError",
                                  [](KelIGraphContainer_var& c, SharedTree& t) {
                                    // Takes B together with its father link A-B; these are the
                                    // only two notifications of this row.
                                    c->RemoveGraphNode(t.b);
                                    // B is out of the view already, so this changes nothing and
                                    // notifies nobody.
                                    c->RemoveGraphNode(t.b);
                                    // A-B left along with B. The handle in the tree still keeps
                                    // the link object valid to pass in.
                                    c->RemoveChildLink(t.ab);
                                    // B has no child links and is no longer in the container,
                                    // which is accepted as quietly as the two calls before.
                                    c->RemoveChildLinks(t.b);
                                  },
                                  {"A-B", "B"},
                                  "[-] R\n"
                                  "  [-] A\n"
                                  "    [-] C\n"
                                  "      [-] D\n"
                                  "[-] X\n"
                                  "  [-] C\n"
                                  "    [-] D\n",
                                  5,
                                  4}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// Gives plain tests a suite name of their own on the same several-fathers view. They are TEST_F
// tests without a parameter, so GetParam must not be called in them.
class ViewSharedNodeRemovalTest : public ViewRemovalTest {};

// Two removals in a row: the first takes away C's father A, the second its last father X. Only
// after the second may C and D go.
TEST_F(ViewSharedNodeRemovalTest, ANodeKeptByItsOtherFatherGoesWithThatFather) {
  HandTree hand(Container());
  SharedTree tree(hand);
  hand.container->RemoveChildLink(tree.ra);  // C stays: X still holds it
  ExpectRender(View(),
               "[-] R\n"
               "[-] X\n"
               "  [-] C\n"
               "    [-] D\n");
  // Attached after the first removal, so seen holds the notifications of the second one alone.
  auto* watcher = new ViewTestWatcher;
  for (auto [node, name] : {std::pair{tree.c, "C"}, {tree.d, "D"}, {tree.x, "X"}})
    ASSERT_TRUE(watcher->Watch(node, name));
  for (auto [link, name] : {std::pair{tree.cd, "C-D"}, {tree.xc, "X-C"}}) ASSERT_TRUE(watcher->Watch(link, name));

  // X is a root without father links, so X itself comes first. Next come X-C and then C with its
  // own subtree, since A-C went earlier and nothing else holds C. In the table's row for X, where
  // A still holds C, the same call stops after X-C.
  hand.container->RemoveGraphNode(tree.x);

  EXPECT_EQ(watcher->seen, (std::vector<std::string>{std::string(kRemoved) + "X", std::string(kRemoved) + "X-C",
                                                     std::string(kRemoved) + "C", std::string(kRemoved) + "C-D",
                                                     std::string(kRemoved) + "D"}));
  ExpectRender(View(), "[-] R\n");
  EXPECT_EQ(View().NodeCount(), 1);
  EXPECT_EQ(View().LinkCount(), 0);
  watcher->Release();
}

class ViewCycleRemovalTest : public ViewRemovalTest {};

// With the cycle closed, A has two father links, R-A and B-A. After R-A goes one is left, so
// counting father links would keep A and B for ever. What decides is whether a root still reaches
// them.
TEST_F(ViewCycleRemovalTest, ACycleNothingHoldsAnyMoreGoesWhole) {
  HandTree hand(Container());
  KelIGraphNode_var r = hand.Root("R");
  KelIGraphNode_var a = hand.Child(r, "A");
  KelIGraphNode_var b = hand.Child(a, "B");
  // Closes the cycle and gives A a second father, which works here because the fixture's view
  // accepts several.
  hand.Link(b, a);
  auto* watcher = new ViewTestWatcher;
  for (auto [node, name] : {std::pair{r, "R"}, {a, "A"}, {b, "B"}}) watcher->Watch(node, name);
  // The links are looked up while they still stand. B has no other child, so its child link 1 is
  // B-A.
  watcher->Watch(HandTree::ChildLink(r, 1), "R-A");
  watcher->Watch(HandTree::ChildLink(a, 1), "A-B");
  watcher->Watch(HandTree::ChildLink(b, 1), "B-A");

  // B -> A alone does not hold A: A's only hold from outside is R.
  hand.container->RemoveChildLink(HandTree::ChildLink(r, 1));

  // B-A comes last and A is not announced again, although the walk from A through B leads back to
  // it.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{std::string(kRemoved) + "R-A", std::string(kRemoved) + "A",
                                                     std::string(kRemoved) + "A-B", std::string(kRemoved) + "B",
                                                     std::string(kRemoved) + "B-A"}));
  ExpectRender(View(), "[-] R\n");
  EXPECT_EQ(View().NodeCount(), 1);
  EXPECT_EQ(View().LinkCount(), 0);
  watcher->Release();
}

// Here the cycle is opened from inside: B-A goes, but R still reaches A and A still reaches B, so
// no node leaves.
TEST_F(ViewCycleRemovalTest, RemovingALinkInsideACycleKeepsWhatTheRootHolds) {
  HandTree hand(Container());
  KelIGraphNode_var r = hand.Root("R");
  KelIGraphNode_var a = hand.Child(r, "A");
  KelIGraphNode_var b = hand.Child(a, "B");
  hand.Link(b, a);
  hand.container->RemoveChildLink(HandTree::ChildLink(b, 1));
  ExpectRender(View(),
               "[-] R\n"
               "  [-] A\n"
               "    [-] B\n");
  // A had two father links, R-A and B-A, and keeps the one from R.
  EXPECT_EQ(a->GetNbFatherLinks(), 1);
}

// With a, b, c at positions 1, 2, 3, taking out the first moves c from 3 to 2.
TEST_F(ViewCycleRemovalTest, SiblingsThatStayAreRenumbered) {
  HandTree hand(Container());
  KelIGraphNode_var r = hand.Root("R");
  for (const char* text : {"a", "b", "c"}) hand.Child(r, text);
  // Held from before the removal, so the test can show that the same link object moved and was not
  // replaced.
  KelIGraphLink_var third = HandTree::ChildLink(r, 3);
  hand.container->RemoveChildLink(HandTree::ChildLink(r, 1));
  EXPECT_EQ(third->GetPositionInFather(), 2);
  EXPECT_EQ(r->GetNbChildLinks(), 2);
  EXPECT_TRUE(HandTree::ChildLink(r, 2) == third);
}

// Several children leave one after the other, a new one comes, and only then is the order read.
TEST_F(ViewCycleRemovalTest, ChildrenTakenOutOneByOneLeaveTheOthersInOrder) {
  // The children go a b c d e f, then a c d e f, then a c d f, then c d f, and with the new one c
  // d f g.
  HandTree hand(Container());
  KelIGraphNode_var r = hand.Root("R");
  std::vector<KelIGraphNode_var> children;
  for (const char* text : {"a", "b", "c", "d", "e", "f"}) children.push_back(hand.Child(r, text));
  // The link to f, followed from position 6 down to 3.
  KelIGraphLink_var last = HandTree::ChildLink(r, 6);
  hand.container->RemoveChildLink(HandTree::ChildLink(r, 2));  // b
  // The vector counts from 0 and does not change with the view, so index 4 is e, even though its
  // link has meanwhile moved from position 5 to 4.
  hand.container->RemoveGraphNode(children[4]);                // e
  hand.container->RemoveChildLink(HandTree::ChildLink(r, 1));  // a
  // Added before any position is read again, so the new child must come after f and must not take
  // a place that was freed.
  hand.Child(r, "g");
  EXPECT_EQ(r->GetNbChildLinks(), 4);
  EXPECT_EQ(last->GetPositionInFather(), 3);
  ExpectRender(View(),
               "[-] R\n"
               "  [-] c\n"
               "  [-] d\n"
               "  [-] f\n"
               "  [-] g\n");
  // Looking up by position and asking the link for its position must agree for the whole range,
  // without gaps.
  for (int position = 1; position <= 4; ++position)
    EXPECT_EQ(HandTree::ChildLink(r, position)->GetPositionInFather(), position);
  // Position 1 is taken each time because the remaining links move up after each removal.
  for (int taken = 0; taken < 4; ++taken) hand.container->RemoveChildLink(HandTree::ChildLink(r, 1));
  EXPECT_EQ(r->GetNbChildLinks(), 0);
  ExpectRender(View(), "[-] R\n");
}

TEST_F(ViewCycleRemovalTest, DestroyingTheViewTakesEverythingOutAndNodesHeldElsewhereSurviveDetached) {
  // Declared outside the block so that it still holds A when the view is gone.
  KelIGraphNode_var kept;
  auto* watcher = new ViewTestWatcher;
  {
    // Declared first in the block and so destroyed last: r and hand are gone before the view takes
    // its elements out.
    KitTree own;
    HandTree hand(own.container);
    KelIGraphNode_var r = hand.Root("R");
    kept = hand.Child(r, "A");
    watcher->Watch(r, "R");
    watcher->Watch(kept, "A");
    watcher->Watch(HandTree::ChildLink(r, 1), "R-A");
  }
  // The order is that of a walk from the root: the node, its child link, then the child.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{std::string(kRemoved) + "R", std::string(kRemoved) + "R-A",
                                                     std::string(kRemoved) + "A"}));
  // A outlives the view through kept, but without container and father links. Its text stays with
  // it.
  EXPECT_EQ(KelIGraphContainer_var::Adopt(kept->GetGraphContainer()), nullptr);
  EXPECT_EQ(kept->GetNbFatherLinks(), 0);
  EXPECT_EQ(kept->GetText(), HandTree::Words("A"));
  kept = nullptr;
  watcher->Release();
}

// Shared nodes are announced once, every link is; what no root holds (a node never added, and
// what hangs below it) follows in creation order; everything has left before the first notifies.
TEST_F(ViewCycleRemovalTest, DestroyingTheViewAnnouncesEachElementOnceRootsFirstThenTheUnheldInCreationOrder) {
  // Lives outside the block because the notifications arrive while own is being destroyed.
  auto* watcher = new ViewTestWatcher;
  std::vector<std::string> duringNotifications;
  {
    KitTree own(KitSeveralFathersOptions());
    HandTree hand(own.container);
    SharedTree tree(hand);
    tree.WatchAll(*watcher);
    // Created but neither added nor linked under a root, so no walk from R or X reaches it.
    auto u = KelIGraphNode_var::Adopt(hand.factory->CreateGraphNode(nullptr, nullptr, 0));
    auto w = KelIGraphNode_var::Adopt(hand.factory->CreateGraphNode(nullptr, nullptr, 0));
    // W is U's father, yet U was created first. The two therefore come as U, W, W-U and not in the
    // order of the link.
    KelIGraphLink_var wu = hand.Link(w, u);
    for (auto [node, name] : {std::pair{u, "U"}, {w, "W"}}) ASSERT_TRUE(watcher->Watch(node, name));
    ASSERT_TRUE(watcher->Watch(wu, "W-U"));
    // Runs during own's destruction. The view clears its container in the destructor's body, so
    // its counts can still be read here.
    watcher->onEvent = [&](KelBaseUnknown* publisher, KelNotification*) {
      // A node gives four numbers: nodes, links, father links and child links. A link gives three:
      // nodes, links and its position.
      std::string state = std::to_string(own.view.NodeCount()) + " " + std::to_string(own.view.LinkCount());
      if (KelIGraphNode_var node{publisher})
        state += " " + std::to_string(node->GetNbFatherLinks()) + " " + std::to_string(node->GetNbChildLinks());
      else
        state += " " + std::to_string(KelIGraphLink_var(publisher)->GetPositionInFather());
      duringNotifications.push_back(state);
    };
  }
  std::vector<std::string> expected;
  // Eight nodes and six links, 14 entries. C comes once, below A, where the walk first meets it;
  // X-C is still announced, but C is not repeated after it.
  for (const char* element : {"R", "R-A", "A", "A-B", "B", "A-C", "C", "C-D", "D", "X", "X-C", "U", "W", "W-U"})
    expected.push_back(kRemoved + std::string(element));
  EXPECT_EQ(watcher->seen, expected);
  // All zero means that the view was empty and the publisher cut loose before the first callback
  // ran, not only by the last.
  for (const std::string& state : duringNotifications) EXPECT_TRUE(state == "0 0 0 0" || state == "0 0 0") << state;
  watcher->Release();
}

// A node with three fathers loses one father link; the others keep their order.
TEST_F(ViewSharedNodeRemovalTest, TheFatherLinksThatStayKeepTheirOrder) {
  // S gets its father links in the order P, Q, R. Taking the second one must leave "PR": the gap
  // closes and nothing else moves.
  const struct {
    int gone;  // which father's link goes, 1-based
    const char* fathers;
  } cases[] = {{1, "QR"}, {2, "PR"}, {3, "PQ"}};
  for (const auto& c : cases) {
    // All cases share the fixture's one view, so each has to leave it empty for the next.
    HandTree hand(Container());
    KelIGraphNode_var p = hand.Root("P");
    KelIGraphNode_var shared = hand.Child(p, "S");
    KelIGraphNode_var q = hand.Root("Q");
    KelIGraphNode_var r = hand.Root("R");
    hand.Link(q, shared);
    hand.Link(r, shared);
    ASSERT_EQ(shared->GetNbFatherLinks(), 3);
    // The link is fetched from the child's side here. RemoveChildLink takes it just as it takes
    // one found through the father.
    hand.container->RemoveChildLink(KelIGraphLink_var::Adopt(shared->GetFatherLink(c.gone)));
    std::string fathers;
    for (int i = 1; i <= shared->GetNbFatherLinks(); ++i) {
      KelIGraphLink_var link = KelIGraphLink_var::Adopt(shared->GetFatherLink(i));
      // Text entries count from 1, so [1] is the first one, here the father's single letter.
      fathers += KelIGraphNode_var(KelBaseUnknown_var::Adopt(link->GetFatherNode()))->GetText()[1].Str();
    }
    EXPECT_EQ(fathers, c.fathers) << "father " << c.gone << " gone";
    // S needs no call of its own: it goes with the last root that still holds it.
    for (const KelIGraphNode_var& root : {p, q, r}) hand.container->RemoveGraphNode(root);
  }
}

// The view's link list follows creation, not the fathers' order, and forgets the links that left.
TEST_F(ViewSharedNodeRemovalTest, TheViewListsItsLinksInCreationOrderAndForgetsThoseThatLeft) {
  HandTree hand(Container());
  SharedTree tree(hand);  // links made: R-A 1, A-B 2, A-C 3, C-D 4, X-C 5
  KelRawCollint swapped;
  // Entry k is the new position of child link k: A-B moves to 2 and A-C to 1, so A's children now
  // stand as C, B.
  for (int position : {2, 1}) swapped.Append(position);
  tree.a->ReorderChildLinks(swapped);
  // The view's lists hold component pointers, so each link handle is turned into its component
  // with GetImpl(0) before comparing. The result holds plain pointers; the handles in tree keep
  // the objects alive.
  const auto components = [](std::initializer_list<KelIGraphLink_var> links) {
    std::vector<KelBaseUnknown*> all;
    for (const KelIGraphLink_var& link : links) all.push_back(link->GetImpl(0));
    return all;
  };
  // A-B still comes before A-C although their places under A were swapped.
  EXPECT_EQ(View().Links(), components({tree.ra, tree.ab, tree.ac, tree.cd, tree.xc}));
  EXPECT_EQ(View().LinkCount(), 5);

  hand.container->RemoveChildLink(tree.ab);
  EXPECT_EQ(View().Links(), components({tree.ra, tree.ac, tree.cd, tree.xc}));
  EXPECT_EQ(View().LinkCount(), 4);
  // The number of a link that left finds nothing, and the later links are not renumbered: C-D is
  // still number 4.
  EXPECT_EQ(View().Link(2), nullptr);
  EXPECT_EQ(View().Link(4), tree.cd->GetImpl(0));
  hand.container->RemoveGraphNode(tree.c);
  // Removing C took A-C, C-D and X-C with it, which leaves R-A as the only link.
  EXPECT_EQ(View().Links(), components({tree.ra}));
  EXPECT_EQ(View().LinkCount(), 1);
}
