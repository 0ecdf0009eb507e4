// Reordering a node's child links: permutations are applied, anything else is refused whole.
#include <gtest/gtest.h>

#include <ostream>

#include "HandTree.h"
#include "KelErrorReport.h"
#include "KitExpectRender.h"
#include "KitTreeFixture.h"

namespace {

// One table given to a node with the children a, b, c, and the order expected afterwards.
struct ReorderCase {
  const char* name;
  // Entry k, counted from 1, is the new position of child link k. It does not name the child that
  // is to stand at place k.
  std::vector<int> table;
  const char* order;  // the children's texts afterwards; "" when the table is refused
};

// GoogleTest shows a case by its name, never by the bytes of the struct (padding included).
void PrintTo(const ReorderCase& c, std::ostream* os) { *os << c.name; }

KelRawCollint Table(const std::vector<int>& entries) {
  KelRawCollint table;
  for (int entry : entries) table.Append(entry);
  return table;
}

// Reads the children's texts in link order as one string, for example "cab". On the way it checks
// that each link reports the position at which it was found, so a reorder that moves links without
// renumbering them fails here.
std::string ChildOrder(const KelIGraphNode_var& node) {
  std::string order;
  for (int i = 1; i <= node->GetNbChildLinks(); ++i) {
    KelIGraphLink_var link = HandTree::ChildLink(node, i);
    EXPECT_EQ(link->GetPositionInFather(), i);
    KelIGraphNode_var child(KelBaseUnknown_var::Adopt(link->GetChildNode()));
    order += child->GetText()[1].Str();
  }
  return order;
}

}  // namespace

class ViewReorderTest : public KitTreeFixture, public ::testing::WithParamInterface<ReorderCase> {};

// Runs each table on a fresh a, b, c and catches the reports, since a refused table is reported
// and not returned as an error.
TEST_P(ViewReorderTest, EntryKIsTheNewPositionOfTheKthChildLink) {
  HandTree hand(Container());
  KelIGraphNode_var r = hand.Root("r");
  for (const char* text : {"a", "b", "c"}) hand.Child(r, text);
  KelRawCollint table = Table(GetParam().table);
  std::vector<KelReport> reports;
  {
    KelReportListenerScope listen([&](const KelReport& report) { reports.push_back(report); });
    r->ReorderChildLinks(table);
  }
  // An empty order marks a table that must be refused. The children must then still read "abc", so
  // nothing may be applied in part.
  const bool refused = std::string(GetParam().order).empty();
  EXPECT_EQ(ChildOrder(r), refused ? "abc" : GetParam().order);
  EXPECT_EQ(View().ReorderCount(), refused ? 0 : 1);  // only accepted tables count
  // An accepted table must report nothing; a refused one reports exactly once. The ASSERT guards
  // the use of reports[0] below.
  ASSERT_EQ(reports.size(), refused ? 1u : 0u);
  if (refused) {
    EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
    EXPECT_EQ(reports[0].source, "view/KelTextViewGraphNode");
  }
}

// Rotation {2, 3, 1} sends a to 2, b to 3 and c to 1, which reads "cab". Read the other way round
// it would give "bca", so this row tells the two meanings apart. {1, 1, 2} has the right length
// and range but leaves place 3 empty.
INSTANTIATE_TEST_SUITE_P(
    Tables, ViewReorderTest,
    ::testing::Values(ReorderCase{"Identity", {1, 2, 3}, "abc"}, ReorderCase{"Rotation", {2, 3, 1}, "cab"},
                      ReorderCase{"Reversal", {3, 2, 1}, "cba"}, ReorderCase{"Swap", {2, 1, 3}, "bac"},
                      ReorderCase{"TooShort", {2, 1}, ""}, ReorderCase{"TooLong", {1, 2, 3, 4}, ""},
                      ReorderCase{"Empty", {}, ""}, ReorderCase{"Zero", {0, 1, 2}, ""},
                      ReorderCase{"PastTheEnd", {1, 2, 4}, ""}, ReorderCase{"Negative", {-1, 2, 3}, ""},
                      ReorderCase{"Duplicate", {1, 1, 2}, ""}),
    [](const ::testing::TestParamInfo<ReorderCase>& info) { return std::string(info.param.name); });

TEST_F(ViewReorderTest, ReorderedChildrenAreDrawnInTheirNewOrder) {
  HandTree hand(Container());
  KelIGraphNode_var r = hand.Root("r");
  for (const char* text : {"a", "b"}) hand.Child(r, text);
  // Sends a to 2 and b to 1.
  KelRawCollint table = Table({2, 1});
  r->ReorderChildLinks(table);
  ExpectRender(View(),
               "[-] r\n"
               "  [-] b\n"
               "  [-] a\n");
}
