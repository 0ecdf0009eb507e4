// The journal of the calls the library made.
#include <gtest/gtest.h>

#include "HandTree.h"
#include "KelErrorReport.h"
#include "KitTreeFixture.h"

// Drives a small tree through the library's calls and compares the view's journal with the full
// expected text, one line per call in call order. The fixture's options switch the journal on; the
// last test uses a plain view, where the journal stays empty while the call counters still run.
class ViewJournalTest : public KitTreeFixtureWith<KitJournalOptions> {};

TEST_F(ViewJournalTest, WritesEachCallWithNodesAndLinksNamedByCreationNumber) {
  HandTree hand(Container());
  KelIGraphNode_var root = hand.Root("a b");
  KelIGraphNode_var first = hand.Child(root, "x", 0);
  KelIGraphNode_var second = hand.Child(root, "y", 0);
  KelRawCollint table;
  // The table gives present positions in their new order, so 2 1 swaps the two children.
  table.Append(2);
  table.Append(1);
  root->ReorderChildLinks(table);
  // Three entries for two children make the next reorder invalid; it is still journalled, marked
  // as rejected, and the order stays.
  table.Append(3);
  {
    // The rejected call also raises a report, which this empty listener takes so that it does not
    // disturb the test.
    KelReportListenerScope quiet([](const KelReport&) {});
    root->ReorderChildLinks(table);
  }
  second->Select(1);
  // After the swap, position 1 holds the link to "y", which was created second, so the journal
  // says link2; position 2 below is link1 for the same reason.
  HandTree::ChildLink(root, 1)->Select(1);
  hand.container->UpdateView();
  hand.container->RemoveChildLink(HandTree::ChildLink(root, 2));
  hand.container->RemoveChildLinks(root);
  hand.container->RemoveGraphNode(root);
  EXPECT_EQ(hand.container->OnLinkSelect(), 0);

  EXPECT_EQ(View().Journal(), (std::vector<std::string>{
                                  "CreateGraphNode(node1, no father, mode 0)",
                                  "SetText(node1, a b)",
                                  "SetDisplayState(node1, 1)",
                                  "AddGraphNode(node1)",
                                  "CreateGraphNode(node2, father node1, mode 0)",
                                  "SetText(node2, x)",
                                  "SetDisplayState(node2, 0)",
                                  "CreateGraphLink(link1, node1 -> node2)",
                                  "AddGraphNode(node2)",
                                  "CreateGraphNode(node3, father node1, mode 0)",
                                  "SetText(node3, y)",
                                  "SetDisplayState(node3, 0)",
                                  "CreateGraphLink(link2, node1 -> node3)",
                                  "AddGraphNode(node3)",
                                  "ReorderChildLinks(node1, 2 1)",
                                  "ReorderChildLinks(node1, 2 1 3) rejected",
                                  "Select(node3, 1)",
                                  "Select(link2, 1)",
                                  "UpdateView()",
                                  "RemoveChildLink(link1)",
                                  "RemoveChildLinks(node1)",
                                  "RemoveGraphNode(node1)",
                                  "OnLinkSelect()",
                              }));
  EXPECT_EQ(View().UpdateViewCount(), 1);
  EXPECT_EQ(View().OnLinkSelectCount(), 1);
  View().ClearJournal();
  EXPECT_TRUE(View().Journal().empty());
}

TEST(ViewJournal, StaysEmptyWhenSwitchedOff) {
  KitTree tree;
  HandTree hand(tree.container);
  KelIGraphNode_var root = hand.Root("a");
  hand.container->UpdateView();
  EXPECT_TRUE(tree.view.Journal().empty());
  EXPECT_EQ(tree.view.UpdateViewCount(), 1);
}
