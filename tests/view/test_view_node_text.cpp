// A node's packed text: what goes in comes out, string for string, whether it stays inside the
// node or needs a block of its own; and the list GetText handed out follows later texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HandTree.h"
#include "KelTextView.h"
#include "KelTextViewNodeText.h"
#include "KitTreeFixture.h"

namespace {

// Checks the packed text of a node, first on its own and then inside a view. The table's string
// lists are assigned, compared, visited and listed again, and must come back unchanged; the last
// test follows one node's text through SetText, GetText and Render.
KelListValKelUnicodeString ListOf(const std::vector<std::string>& strings) {
  KelListValKelUnicodeString list;
  for (const std::string& each : strings) list.Append(KelUnicodeString(each));
  return list;
}

// Each string is rebuilt from pointer and size, so a zero byte inside it does not cut it short.
std::vector<std::string> Visited(const KelTextViewNodeText& text) {
  std::vector<std::string> strings;
  text.ForEach([&](const char* bytes, std::size_t size) { strings.emplace_back(bytes, size); });
  return strings;
}

struct TextCase {
  const char* what;
  std::vector<std::string> strings;
};

// The inline limit is tested on both sides, with 14 and 15 letters. The first three entries
// contain no characters at all and differ only in their number of strings: 0, 1 and 2.
const std::vector<TextCase> kTexts = {
    {"no string", {}},
    {"one empty string", {""}},
    {"two empty strings", {"", ""}},
    {"a usual name", {"node1111110"}},
    {"exactly the inline room", {"abcdefghijklmn"}},
    {"one byte past the inline room", {"abcdefghijklmno"}},
    {"several words on the heap", {"first", "second", "third", "fourth"}},
    {"a string with a zero byte", {std::string("a\0b", 3), "c"}},
    {"a length over 127 (two length bytes)", {std::string(200, 'x'), "y"}},
    {"a string beyond the pooled sizes", {std::string(5000, 'z')}},
};

TEST(NodeText, EachTextComesBackStringForString) {
  for (const TextCase& each : kTexts) {
    SCOPED_TRACE(each.what);
    const KelListValKelUnicodeString strings = ListOf(each.strings);
    KelTextViewNodeText text;
    text.Assign(strings);
    EXPECT_TRUE(text.Holds(strings));
    EXPECT_EQ(Visited(text), each.strings);
    EXPECT_EQ(text.Listed(), strings);
  }
}

TEST(NodeText, ATextHoldsNoOtherText) {
  // Every pair of different texts, reassigned in turn over one text (inline to heap and back).
  KelTextViewNodeText text;
  for (const TextCase& held : kTexts) {
    text.Assign(ListOf(held.strings));
    for (const TextCase& other : kTexts) {
      SCOPED_TRACE(std::string(held.what) + " against " + other.what);
      EXPECT_EQ(text.Holds(ListOf(other.strings)), held.strings == other.strings);
    }
  }
  // The text still holds the last table entry, 5000 letters in one string; an extra empty string
  // or one letter less must count as different.
  EXPECT_FALSE(text.Holds(ListOf({std::string(5000, 'z'), ""})));
  EXPECT_FALSE(text.Holds(ListOf({std::string(4999, 'z')})));
}

}  // namespace

class NodeTextInViewTest : public KitTreeFixture {};

TEST_F(NodeTextInViewTest, TheListHandedOutFollowsLaterTexts) {
  HandTree hand(Container());
  KelIGraphNode_var node = hand.Root("short");
  EXPECT_EQ(View().Render(), "[-] short\n");
  // Bound as a reference on purpose: a copy would keep "short" and could not show the later texts.
  const KelListValKelUnicodeString& shown = node->GetText();
  EXPECT_EQ(shown, HandTree::Words("short"));
  const KelListValKelUnicodeString longer = ListOf({"a text longer than the room inside", "two"});
  node->SetText(&longer);
  EXPECT_EQ(shown, longer);
  EXPECT_EQ(&node->GetText(), &shown);
  EXPECT_EQ(View().Render(), "[-] a text longer than the room inside two\n");
  node->SetText(nullptr);
  EXPECT_EQ(shown.Size(), 0);
  // Without a text only the marker is drawn, with no space after it.
  EXPECT_EQ(View().Render(), "[-]\n");
}
