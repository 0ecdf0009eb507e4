// A node's child nodes read in runs of its links: the components in display order, clipped to
// the links there are, without a reference taken.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "HandTree.h"
#include "KitTreeFixture.h"

namespace {

struct ChildNodesCase {
  const char* name;
  int first;
  int count;
  const char* read;  // the texts of the child nodes written, in order
};

void PrintTo(const ChildNodesCase& c, std::ostream* os) { *os << c.name; }

// The count a component has, told by taking one more and giving it back.
ULONG CountOf(KelBaseUnknown* component) {
  component->AddRef();
  return component->Release();
}

// The child nodes of links first.. of `node`, by their texts; slots not written stay null.
std::string Read(const KelIGraphNode_var& node, int first, int count, int* written) {
  std::vector<KelBaseUnknown*> nodes(8, nullptr);
  *written = node->GetChildNodes(first, count, nodes.data());
  std::string texts;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    if (static_cast<int>(k) >= *written) {
      EXPECT_EQ(nodes[k], nullptr) << "slot " << k << " is past what was written";
      continue;
    }
    if (!nodes[k]) return texts + "?";
    texts += KelIGraphNode_var(nodes[k])->GetText()[1].Str();
  }
  return texts;
}

class ViewChildNodesTest : public KitTreeFixture, public ::testing::WithParamInterface<ChildNodesCase> {};

}  // namespace

TEST_P(ViewChildNodesTest, GivesTheRunOfLinksAsked) {
  const ChildNodesCase& c = GetParam();
  HandTree hand(Container());
  KelIGraphNode_var r = hand.Root("r");
  std::vector<KelIGraphNode_var> children;
  for (const char* text : {"a", "b", "c", "d"}) children.push_back(hand.Child(r, text));
  std::vector<ULONG> counts;
  for (const KelIGraphNode_var& child : children) counts.push_back(CountOf(child->GetImpl(0)));
  int written = -1;
  EXPECT_EQ(Read(r, c.first, c.count, &written), c.read);
  EXPECT_EQ(written, static_cast<int>(std::string(c.read).size()));
  for (std::size_t k = 0; k < children.size(); ++k) EXPECT_EQ(CountOf(children[k]->GetImpl(0)), counts[k]);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ViewChildNodesTest,
    ::testing::Values(ChildNodesCase{"All", 1, 4, "abcd"}, ChildNodesCase{"InTheMiddle", 2, 2, "bc"},
                      ChildNodesCase{"OneAtTheEnd", 4, 1, "d"}, ChildNodesCase{"ClippedAtTheEnd", 3, 10, "cd"},
                      ChildNodesCase{"PastTheEnd", 5, 1, ""}, ChildNodesCase{"FirstZero", 0, 4, ""},
                      ChildNodesCase{"FirstNegative", -1, 4, ""}, ChildNodesCase{"CountZero", 1, 0, ""},
                      ChildNodesCase{"CountNegative", 1, -2, ""}),
    [](const ::testing::TestParamInfo<ChildNodesCase>& info) { return std::string(info.param.name); });

// The links' order is the one read, after links went and after a reorder alike.
TEST_F(ViewChildNodesTest, FollowTheLinksThroughRemovalsAndReorders) {
  HandTree hand(Container());
  KelIGraphNode_var r = hand.Root("r");
  for (const char* text : {"a", "b", "c", "d"}) hand.Child(r, text);
  int written = 0;
  hand.container->RemoveChildLink(HandTree::ChildLink(r, 2));
  EXPECT_EQ(Read(r, 1, 8, &written), "acd");
  KelRawCollint table;
  for (int position : {3, 1, 2}) table.Append(position);
  r->ReorderChildLinks(table);
  EXPECT_EQ(Read(r, 1, 8, &written), "cda");
  EXPECT_EQ(Read(r, 2, 1, &written), "d");
  hand.container->RemoveChildLinks(r);
  EXPECT_EQ(Read(r, 1, 8, &written), "");
  EXPECT_EQ(written, 0);
}
