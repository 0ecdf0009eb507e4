#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "BrowseProcess.h"
#include "BrowseScratch.h"

namespace {

const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};
const std::vector<std::string> kAscii = {"LC_ALL=C"};

class BrowsePrint : public testing::Test {
 protected:
  void SetUp() override {
    scratch.Folder("garden/roses");
    scratch.Folder("garden/Tools");
    scratch.Folder("garden/.shed");
    scratch.File("garden/roses/red");
    scratch.File("garden/roses/white");
    scratch.File("garden/Tools/rake");
    scratch.File("garden/.shed/mower");
    scratch.File("garden/bench");
    scratch.File("garden/.hidden");
    scratch.File("garden/Acorn");
    scratch.Link("garden/Tools/back", "..");  // a loop, never followed
    scratch.Link("garden/roses/gone", "nowhere");
  }
  std::string Garden() const { return scratch.Path("garden"); }

  BrowseScratch scratch;
};

TEST_F(BrowsePrint, DirectoriesFirstThenNamesLinksNotFollowed) {
  const BrowseRun run = BrowseProcess::Run({"--print", Garden()}, kUtf8);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Garden() +
                         "\n"
                         "├── Tools/\n"
                         "│   ├── back -> ..\n"
                         "│   └── rake\n"
                         "├── roses/\n"
                         "│   ├── gone -> nowhere\n"
                         "│   ├── red\n"
                         "│   └── white\n"
                         "├── Acorn\n"
                         "└── bench\n"
                         "\n"
                         "2 directories, 7 files\n");
}

TEST_F(BrowsePrint, AllShowsHiddenEntriesAndDepthStops) {
  const BrowseRun run = BrowseProcess::Run({"--print", "--all", "-L", "1", Garden()}, kAscii);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, Garden() +
                         "\n"
                         "|-- .shed/\n"
                         "|-- Tools/\n"
                         "|-- roses/\n"
                         "|-- .hidden\n"
                         "|-- Acorn\n"
                         "`-- bench\n"
                         "\n"
                         "3 directories, 3 files\n");
}

TEST_F(BrowsePrint, PrintsWhenTheOutputIsNoTerminal) {
  const BrowseRun run = BrowseProcess::Run({"-L", "1", scratch.Path("garden/roses")}, kAscii);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, scratch.Path("garden/roses") +
                         "\n"
                         "|-- gone -> nowhere\n"
                         "|-- red\n"
                         "`-- white\n"
                         "\n"
                         "0 directories, 3 files\n");
}

TEST_F(BrowsePrint, NamesAndTargetsAreEscaped) {
  scratch.Folder("odd");
  scratch.File("odd/line\nbreak");
  scratch.File("odd/\x1B]0;owned\a");
  scratch.File(
      "odd/bad\xFF"
      "byte");
  scratch.Link("odd/link", "\x1B[31mred");
  const BrowseRun run = BrowseProcess::Run({"--print", scratch.Path("odd")}, kAscii);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, scratch.Path("odd") +
                         "\n"
                         "|-- \\x1B]0;owned\\a\n"
                         "|-- bad\\xFFbyte\n"
                         "|-- line\\nbreak\n"
                         "`-- link -> \\x1B[31mred\n"
                         "\n"
                         "0 directories, 4 files\n");
}

// Separators, unassigned code points, noncharacters and zero-width or format characters would
// hide part of a name or make two names look the same.
TEST_F(BrowsePrint, InvisibleCodePointsAreEscapedOneToOne) {
  scratch.Folder("hidden/d\xE2\x80\xA9");
  for (const char* name : {"ab", "a\xCD\xB8", "a\xE2\x80\x8B" "b", "a\xE2\x80\xA8", "a\xEF\xBF\xBE", "a\xEF\xBF\xBF",
                           "\xEF\xBB\xBF" "ab"})
    scratch.File(std::string("hidden/") + name);
  const BrowseRun run = BrowseProcess::Run({"--print", scratch.Path("hidden")}, kUtf8);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, scratch.Path("hidden") +
                         "\n"
                         "├── d\\u{2029}/\n"
                         "├── ab\n"
                         "├── a\\u{0378}\n"
                         "├── a\\u{200B}b\n"
                         "├── a\\u{2028}\n"
                         "├── a\\u{FFFE}\n"
                         "├── a\\u{FFFF}\n"
                         "└── \\u{FEFF}ab\n"
                         "\n"
                         "1 directory, 7 files\n");
}

TEST_F(BrowsePrint, AnUnreadableFolderSaysSoAndTheRestIsShown) {
  scratch.Folder("garden/locked/inside");
  scratch.Folder("garden/locked", 0);
  const BrowseRun run = BrowseProcess::Run({"--print", scratch.Path("garden")}, kAscii, true);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, Garden() +
                         "\n"
                         "|-- Tools/\n"
                         "|   |-- back -> ..\n"
                         "|   `-- rake\n"
                         "|-- locked/  [cannot read: Permission denied]\n"
                         "|-- roses/\n"
                         "|   |-- gone -> nowhere\n"
                         "|   |-- red\n"
                         "|   `-- white\n"
                         "|-- Acorn\n"
                         "`-- bench\n"
                         "\n"
                         "3 directories, 7 files\n");
  // At the depth limit too: the engine learnt it when it asked whether the folder has entries.
  const BrowseRun shallow = BrowseProcess::Run({"--print", "-L", "1", Garden()}, kAscii, true);
  EXPECT_EQ(shallow.code, 0) << shallow.err;
  EXPECT_EQ(shallow.out, Garden() +
                             "\n|-- Tools/\n|-- locked/  [cannot read: Permission denied]\n|-- roses/\n|-- Acorn\n"
                             "`-- bench\n\n3 directories, 2 files\n");
}

TEST(BrowsePrintDeep, AThousandLevelChainPrints) {
  constexpr int kLevels = 1000;
  BrowseScratch scratch;
  std::string chain = "chain";
  // One level a call: making the whole chain at once fails on so long a path.
  for (int i = 0; i < kLevels; ++i) scratch.Folder(chain += "/d");
  scratch.File(chain + "/leaf");
  std::string expected = scratch.Path("chain") + "\n";
  std::string prefix;
  for (int i = 0; i < kLevels; ++i) {
    expected += prefix + "`-- d/\n";
    prefix += "    ";
  }
  expected += prefix + "`-- leaf\n\n" + std::to_string(kLevels) + " directories, 1 file\n";
  const BrowseRun run = BrowseProcess::Run({"--print", scratch.Path("chain")}, kAscii);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

struct BadInput {
  const char* what;
  std::vector<std::string> arguments;  // "@" stands for the scratch folder
  std::string error;                   // "@" likewise
  bool unprivileged;
};

TEST_F(BrowsePrint, BadInputGivesOneLineAndCodeTwo) {
  scratch.Folder("garden/locked", 0);
  const BadInput cases[] = {
      {"missing", {"--print", "@/none"}, "arborix-browse: cannot open '@/none': No such file or directory\n", false},
      {"a file", {"--print", "@/garden/bench"}, "arborix-browse: '@/garden/bench' is not a directory\n", false},
      {"unreadable",
       {"--print", "@/garden/locked"},
       "arborix-browse: cannot read '@/garden/locked': Permission denied\n",
       true},
      {"control characters",
       {"--print", "@/\x1B[2J"},
       "arborix-browse: cannot open '@/\\x1B[2J': No such file or directory\n",
       false},
      {"unknown option", {"--colour"}, "arborix-browse: unknown option '--colour' (see --help)\n", false},
      {"bad depth", {"-L", "0", "@"}, "arborix-browse: -L needs a number of levels of at least 1, not '0'\n", false},
  };
  const auto place = [this](std::string text) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, scratch.Root());
    return text;
  };
  for (const BadInput& c : cases) {
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(place(argument));
    const BrowseRun run = BrowseProcess::Run(arguments, kAscii, c.unprivileged);
    EXPECT_EQ(run.code, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, place(c.error)) << c.what;
  }
}

TEST(BrowseCommandLine, OutputThatCannotBeWrittenGivesCodeOne) {
  BrowseScratch scratch;
  scratch.File("said");
  for (const std::string& arguments :
       {"--print '" + scratch.Root() + "'", std::string("--help"), std::string("--version")}) {
    const std::string command =
        "'" + BrowseProcess::Program() + "' " + arguments + " >/dev/full 2>'" + scratch.Path("said") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << arguments;
    EXPECT_EQ(WEXITSTATUS(status), 1) << arguments;
    std::ifstream said(scratch.Path("said"));
    const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "arborix-browse: the output could not be written\n") << arguments;
  }
}

TEST(BrowseCommandLine, HelpAndVersion) {
  const BrowseRun help = BrowseProcess::Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: arborix-browse [OPTION]... [DIRECTORY]\n", 0), 0u) << help.out;
  const BrowseRun version = BrowseProcess::Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("arborix-browse ") + ARBORIX_VERSION + "\n");
}

}  // namespace
