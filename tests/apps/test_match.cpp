/*
 * Checks the search for typed text within names, which ignores case by the rules of the locale and
 * so needs the UTF-8 fixture. A match is built from the text, and In tells whether a name holds
 * it.
 */
#include <gtest/gtest.h>

#include "BrowseUtf8.h"
#include "KelBrowseMatch.h"

namespace {

class BrowseMatch : public BrowseUtf8 {};

TEST_F(BrowseMatch, FoldsLettersAsTheLocaleDoes) {
  // Case is folded but accents are not, so ÉTÉ is not found in ete. Empty text matches nothing.
  const struct {
    const char* text;
    const char* name;
    bool in;
  } cases[] = {
      {"wh", "White", true},
      {"WH", "white", true},
      {"aCO", "Acorn", true},
      {"été", "ÉTÉ.txt", true},
      {"ΑΒ", "αβγ", true},
      {"ÉTÉ", "ete", false},
      {"x", "\x1B[7m", false},  // the escape a screen shows holds an x;
                                // the name does not
      {"1b", "\x1B", false},
      {"\\", "a\\b", true},
      {"é", "caf\xC3", false},  // a byte cut from a character matches
                                // no character
      {"fé", "café", true},
      {"", "anything", false},
      {"longer than it", "it", false},
  };
  for (const auto& c : cases) EXPECT_EQ(KelBrowseMatch(c.text).In(c.name), c.in) << c.text << " in " << c.name;
}

TEST_F(BrowseMatch, AnUndecodableByteMatchesItself) {
  // The literal is split after \xFF because b is a hex digit and would otherwise be read as part
  // of the escape.
  EXPECT_TRUE(
      KelBrowseMatch("\xFF").In("a\xFF"
                                "b"));
  EXPECT_FALSE(
      KelBrowseMatch("\xFF").In("a\xFE"
                                "b"));
  // A folded letter and an undecodable byte work together in one text: A finds the a, and FF the
  // byte after it.
  EXPECT_TRUE(KelBrowseMatch("A\xFF").In("xa\xFF"));
}

}  // namespace
