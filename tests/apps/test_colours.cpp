/*
 * Checks how colour settings turn into styles at three levels: a single string of SGR codes, a
 * whole list of settings laid over the built-in styles, and the choice of an entry's type from its
 * mode bits. The cases are mostly tables walked by a loop, which streams the input into the
 * message so that a failing row can be told. A colour of -1 means that none is set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "KelBrowseColours.h"

namespace {

// Codes apply from left to right: in 01;34;0 the closing 0 clears both the bold and the 4. The
// bright 93 gives 8 + 3 = 11, and 38;5;208 takes 208 as it is. In 38;2;1;2;3;32 the five parts of
// the RGB colour are passed over as one, so that only 32 counts and gives 2.
TEST(BrowseColours, ReadsSgrCodes) {
  const struct {
    const char* codes;
    short foreground;
    short background;
    bool bold;
  } cases[] = {
      {"01;34", 4, -1, true},     {"31", 1, -1, false},         {"38;5;208", 208, -1, false},
      {"1;93;44", 11, 4, true},   {"48;5;17;37", 7, 17, false}, {"38;2;1;2;3;32", 2, -1, false},
      {"01;34;0", -1, -1, false}, {"", -1, -1, false},          {"xx;35", 5, -1, false},
  };
  for (const auto& c : cases) {
    const KelBrowseColours::Style style = KelBrowseColours::ParseStyle(c.codes);
    EXPECT_EQ(style.foreground, c.foreground) << c.codes;
    EXPECT_EQ(style.background, c.background) << c.codes;
    EXPECT_EQ(style.bold, c.bold) << c.codes;
  }
  EXPECT_TRUE(KelBrowseColours::ParseStyle("4;7").underline);
  EXPECT_TRUE(KelBrowseColours::ParseStyle("4;7").reverse);
}

TEST(BrowseColours, LsColorsOverTheBuiltInStyles) {
  const KelBrowseColours builtIn = KelBrowseColours::Parse(nullptr);
  EXPECT_EQ(builtIn.Of(KelBrowseColours::Folder).foreground, 4);
  EXPECT_EQ(builtIn.Of(KelBrowseColours::Link).foreground, 6);
  EXPECT_EQ(builtIn.Of(KelBrowseColours::Plain).foreground, -1);
  // The pattern *.tar and the item bad, which has no equals sign, must not disturb the items
  // around them.
  const KelBrowseColours mine = KelBrowseColours::Parse("di=01;31:ex=35:*.tar=01;31:so=:cd=32:bad");
  EXPECT_EQ(mine.Of(KelBrowseColours::Folder).foreground, 1);
  EXPECT_EQ(mine.Of(KelBrowseColours::Executable).foreground, 5);
  EXPECT_EQ(mine.Of(KelBrowseColours::Socket).foreground, -1);  // set to nothing
  EXPECT_EQ(mine.Of(KelBrowseColours::Device).foreground, 2);
  EXPECT_EQ(mine.Of(KelBrowseColours::Link).foreground, 6);  // left out: built in
  EXPECT_FALSE(mine.Off());
}

// One execute bit of any class makes a regular file Executable: 0601 has it for others alone.
TEST(BrowseColours, TypesOfEntries) {
  const std::pair<mode_t, KelBrowseColours::Type> cases[] = {
      {S_IFDIR | 0755, KelBrowseColours::Folder},
      {S_IFREG | 0644, KelBrowseColours::Plain},
      {S_IFREG | 0700, KelBrowseColours::Executable},
      {S_IFREG | 0601, KelBrowseColours::Executable},
      {S_IFSOCK, KelBrowseColours::Socket},
      {S_IFIFO, KelBrowseColours::Pipe},
      {S_IFCHR, KelBrowseColours::Device},
      {S_IFBLK, KelBrowseColours::Device},
      {S_IFLNK, KelBrowseColours::Link},
  };
  for (const auto& [mode, type] : cases) EXPECT_EQ(KelBrowseColours::TypeOf(mode, false), type) << std::oct << mode;
  EXPECT_EQ(KelBrowseColours::TypeOf(S_IFLNK, true), KelBrowseColours::OrphanLink);
}

}  // namespace
