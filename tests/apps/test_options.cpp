/*
 * Hands argument lists straight to the option parser and compares the fields it returns, without
 * starting a program. An accepted command line must leave the error empty; a rejected one is
 * judged by its error text alone. The directory check is a separate static call, tried on entries
 * made in a scratch folder.
 */
#include <gtest/gtest.h>

#include "BrowseScratch.h"
#include "KelBrowseOptions.h"

namespace {

// One accepted command line and the fields it must give. A depth of -1 is what the parser reports
// when no -L was given.
struct OptionsCase {
  std::vector<std::string> arguments;
  std::string path;
  bool print;
  int depth;
  bool all;
};

TEST(BrowseOptions, ReadsTheCommandLine) {
  // In a cluster such as -aL the last letter takes its value from the next argument, while -paL2
  // takes the rest of its own word; both give depth 2. After "--" a word with a leading dash is a
  // path, and so is a lone "-".
  const OptionsCase cases[] = {
      {{}, ".", false, -1, false},
      {{"src"}, "src", false, -1, false},
      {{"--print", "-L", "2", "--all", "src"}, "src", true, 2, true},
      {{"-p", "-L3", "-a"}, ".", true, 3, true},
      {{"--", "-odd-name"}, "-odd-name", false, -1, false},
      {{"-"}, "-", false, -1, false},
      {{"-aL", "2", "src"}, "src", false, 2, true},
      {{"-paL2"}, ".", true, 2, true},
      {{"-ap", "--choose"}, ".", true, -1, true},
  };
  for (const OptionsCase& c : cases) {
    const KelBrowseOptions options = KelBrowseOptions::Parse(c.arguments);
    const std::string line = testing::PrintToString(c.arguments);
    EXPECT_EQ(options.error, "") << line;
    EXPECT_EQ(options.path, c.path) << line;
    EXPECT_EQ(options.print, c.print) << line;
    EXPECT_EQ(options.depth, c.depth) << line;
    EXPECT_EQ(options.all, c.all) << line;
  }
}

TEST(BrowseOptions, TreeStyleImpliesPrint) {
  const KelBrowseOptions tree = KelBrowseOptions::Parse({"--tree", "-L", "2", "src"});
  EXPECT_EQ(tree.error, "");
  EXPECT_TRUE(tree.print);
  EXPECT_TRUE(tree.treeStyle);
  EXPECT_EQ(tree.depth, 2);
  EXPECT_FALSE(KelBrowseOptions::Parse({"--print"}).treeStyle);
}

TEST(BrowseOptions, HelpAndVersion) {
  EXPECT_TRUE(KelBrowseOptions::Parse({"--help"}).help);
  EXPECT_TRUE(KelBrowseOptions::Parse({"-h"}).help);
  EXPECT_TRUE(KelBrowseOptions::Parse({"--version"}).version);
  EXPECT_TRUE(KelBrowseOptions::Parse({"-V"}).version);
  EXPECT_TRUE(KelBrowseOptions::Parse({"-aV"}).version);
  EXPECT_TRUE(KelBrowseOptions::Parse({"--choose"}).choose);
}

TEST(BrowseOptions, WrongArgumentsGiveOneLine) {
  // -L takes the next word whatever it looks like, so "-3" is reported as a bad number and not as
  // an unknown option; with no word left the value is shown as ''. In "-ax" only the letter that
  // failed is named.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--colour"}, "unknown option '--colour' (see --help)"},
      {{"-L"}, "-L needs a number of levels of at least 1, not ''"},
      {{"-L", "0"}, "-L needs a number of levels of at least 1, not '0'"},
      {{"-L", "two"}, "-L needs a number of levels of at least 1, not 'two'"},
      {{"-L", "-3"}, "-L needs a number of levels of at least 1, not '-3'"},
      {{"-L", "99999999999"}, "-L needs a number of levels of at least 1, not '99999999999'"},
      {{"a", "b"}, "one directory only, but 'b' follows 'a'"},
      {{"--\x1B[2J"}, "unknown option '--\\x1B[2J' (see --help)"},
      {{"-ax"}, "unknown option '-x' (see --help)"},
      {{"-aL"}, "-L needs a number of levels of at least 1, not ''"},
  };
  for (const auto& [arguments, error] : cases)
    EXPECT_EQ(KelBrowseOptions::Parse(arguments).error, error) << testing::PrintToString(arguments);
}

TEST(BrowseOptions, ChecksTheDirectory) {
  BrowseScratch scratch;
  scratch.Folder("dir");
  scratch.File("file");
  EXPECT_EQ(KelBrowseOptions::CheckDirectory(scratch.Path("dir")), "");
  EXPECT_EQ(KelBrowseOptions::CheckDirectory(scratch.Path("file")),
            "'" + scratch.Path("file") + "' is not a directory");
  EXPECT_EQ(KelBrowseOptions::CheckDirectory(scratch.Path("none")),
            "cannot open '" + scratch.Path("none") + "': No such file or directory");
  // The path holds a real newline and the message a backslash and an n, so the error stays on one
  // line.
  EXPECT_EQ(KelBrowseOptions::CheckDirectory(scratch.Path("bad\n")),
            "cannot open '" + scratch.Path("bad\\n") + "': No such file or directory");
}

}  // namespace
