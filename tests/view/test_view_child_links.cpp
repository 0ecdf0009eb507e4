// A node's child links on their own: order and positions kept as the slots grow past each
// capacity, holes closed on the next read, a new order taken whole, and nothing kept once the
// last link is gone.
#include <gtest/gtest.h>

#include <vector>

#include "KelTextViewChildLinks.h"
#include "KelTextViewGraphLink.h"
#include "KelVar.h"

namespace {

// Links with no father: their position is the one the list gave them.
std::vector<KelVar<KelTextViewGraphLink>> MakeLinks(int count) {
  std::vector<KelVar<KelTextViewGraphLink>> links;
  for (int k = 0; k < count; ++k) links.push_back(KelMake<KelTextViewGraphLink>());
  return links;
}

std::vector<KelTextViewGraphLink*> Listed(KelTextViewChildLinks& children) {
  const KelTextViewChildLinks::Range range = children.Links();
  return std::vector<KelTextViewGraphLink*>(range.begin(), range.end());
}

// Each listed link's position is its place in the list, from 1.
void ExpectPositionsInOrder(KelTextViewChildLinks& children) {
  int position = 0;
  for (KelTextViewGraphLink* link : children.Links()) EXPECT_EQ(link->GetPositionInFather(), ++position);
}

TEST(ChildLinks, AppendedLinksKeepTheirOrderAcrossEachGrowth) {
  // 1, the first room (4), one past it, and past three doublings.
  for (int count : {1, 4, 5, 33}) {
    SCOPED_TRACE(count);
    std::vector<KelVar<KelTextViewGraphLink>> links = MakeLinks(count);
    KelTextViewChildLinks children;
    std::vector<KelTextViewGraphLink*> expected;
    for (auto& link : links) {
      children.Append(link.get());
      expected.push_back(link.get());
      EXPECT_EQ(link->GetPositionInFather(), static_cast<int>(expected.size()));
    }
    EXPECT_EQ(children.Size(), expected.size());
    EXPECT_EQ(Listed(children), expected);
    EXPECT_EQ(children.At(static_cast<std::size_t>(count - 1)), expected.back());
  }
}

TEST(ChildLinks, RemovedLinksLeaveHolesClosedByTheNextRead) {
  std::vector<KelVar<KelTextViewGraphLink>> links = MakeLinks(9);
  KelTextViewChildLinks children;
  for (auto& link : links) children.Append(link.get());
  for (int k : {0, 4, 8}) children.Remove(links[static_cast<std::size_t>(k)].get());
  EXPECT_EQ(children.Size(), 6u);
  EXPECT_EQ(Listed(children), (std::vector<KelTextViewGraphLink*>{links[1].get(), links[2].get(), links[3].get(),
                                                                  links[5].get(), links[6].get(), links[7].get()}));
  ExpectPositionsInOrder(children);
  // Appending after a removal that was not read yet keeps the holes behind it, then closes them.
  children.Remove(links[2].get());
  children.Append(links[0].get());
  EXPECT_EQ(Listed(children), (std::vector<KelTextViewGraphLink*>{links[1].get(), links[3].get(), links[5].get(),
                                                                  links[6].get(), links[7].get(), links[0].get()}));
  ExpectPositionsInOrder(children);
}

TEST(ChildLinks, RemovingEveryLinkLeavesAnEmptyListThatGrowsAgain) {
  std::vector<KelVar<KelTextViewGraphLink>> links = MakeLinks(6);
  KelTextViewChildLinks children;
  for (auto& link : links) children.Append(link.get());
  for (auto& link : links) children.Remove(link.get());
  EXPECT_TRUE(children.Empty());
  EXPECT_TRUE(children.Links().empty());
  children.Append(links[3].get());
  EXPECT_EQ(Listed(children), (std::vector<KelTextViewGraphLink*>{links[3].get()}));
  EXPECT_EQ(links[3]->GetPositionInFather(), 1);
}

TEST(ChildLinks, ReplaceTakesTheNewOrderWithItsPositions) {
  // A list with a hole not read yet takes its links in reverse order.
  std::vector<KelVar<KelTextViewGraphLink>> links = MakeLinks(7);
  KelTextViewChildLinks children;
  for (auto& link : links) children.Append(link.get());
  children.Remove(links[2].get());
  std::vector<KelTextViewGraphLink*> reversed;
  for (std::size_t k = links.size(); k-- > 0;)
    if (k != 2) reversed.push_back(links[k].get());
  children.Replace(reversed);
  EXPECT_EQ(children.Size(), 6u);
  EXPECT_EQ(Listed(children), reversed);
  ExpectPositionsInOrder(children);
  children.Replace({});
  EXPECT_TRUE(children.Empty());
}

}  // namespace
