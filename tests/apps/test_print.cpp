/*
 * Runs the browser as a separate process and compares its exit code, standard output and standard
 * error with exact text. The fixture builds the same small garden before each of its tests; tests
 * then add to it, so the expected totals include the fixture's entries. The locale passed to a run
 * decides between box-drawing lines and plain ASCII ones. Further tests take their expected text
 * from the tree program or from the documentation, build very deep chains of folders, or send the
 * output to a device that refuses it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "BrowseProcess.h"
#include "BrowseScratch.h"

namespace {

// The locale is given to each run by name because the line characters depend on it, and in tree's
// style the sorting does too.
const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};
const std::vector<std::string> kAscii = {"LC_ALL=C"};

class BrowsePrint : public testing::Test {
 protected:
  // Names starting with upper and lower case show the sort order, and there is one hidden folder
  // and one hidden file, so that both kinds must be left out unless asked for.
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
    // The target does not exist, so this link is counted as a file, unlike the link back to the
    // parent folder.
    scratch.Link("garden/roses/gone", "nowhere");
  }
  std::string Garden() const { return scratch.Path("garden"); }

  BrowseScratch scratch;
};

TEST_F(BrowsePrint, DirectoriesFirstThenNamesLinksNotFollowed) {
  const BrowseRun run = BrowseProcess::Run({"--print", Garden()}, kUtf8);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  // Tools comes before roses because upper-case letters sort first. The three directories are
  // Tools, back and roses; the six files are rake, gone, red, white, Acorn and bench.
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
                         "3 directories, 6 files\n");  // a link to a folder counts as a folder
}

TEST_F(BrowsePrint, AllShowsHiddenEntriesAndDepthStops) {
  const BrowseRun run = BrowseProcess::Run({"--print", "--all", "-L", "1", Garden()}, kAscii);
  EXPECT_EQ(run.code, 0);
  // At depth 1 the contents of the folders are neither shown nor counted, so the totals cover just
  // the six lines above them.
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
  // No --print is given here: output that is captured and not shown on a terminal must be enough
  // to choose printing.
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
  // The literal is split because a \x escape takes every hexadecimal digit that follows, and the b
  // of "byte" is one.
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
  for (const char* name : {"ab", "a\xCD\xB8",
                           "a\xE2\x80\x8B"
                           "b",
                           "a\xE2\x80\xA8", "a\xEF\xBF\xBE", "a\xEF\xBF\xBF",
                           "\xEF\xBB\xBF"
                           "ab"})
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
  // The mode is taken away only after the inner folder exists, since an ordinary user could not
  // create anything in a folder of mode 0.
  scratch.Folder("garden/locked", 0);
  // The last argument asks for a run without privileges. Root can read a folder whatever its mode,
  // and then the note and code 2 would not appear.
  const BrowseRun run = BrowseProcess::Run({"--print", scratch.Path("garden")}, kAscii, true);
  EXPECT_EQ(run.code, 2) << run.err;  // after the whole tree
  EXPECT_EQ(run.err, "");
  // The four directories are Tools, back, locked and roses. The folder inside locked cannot be
  // seen, so it is not counted.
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
                         "4 directories, 6 files\n");
  // At the depth limit too: the engine learnt it when it asked whether the folder has entries.
  const BrowseRun shallow = BrowseProcess::Run({"--print", "-L", "1", Garden()}, kAscii, true);
  EXPECT_EQ(shallow.code, 2) << shallow.err;
  EXPECT_EQ(shallow.out, Garden() +
                             "\n|-- Tools/\n|-- locked/  [cannot read: Permission denied]\n|-- roses/\n|-- Acorn\n"
                             "`-- bench\n\n3 directories, 2 files\n");
}

// --tree is tree's own output: its order (by name as the locale sorts, folders among files), no
// mark on folders, its note on a folder it cannot open, links to folders counted as folders, the
// listed folder counted once it shows an entry, and code 2 after the whole tree when a folder
// could not be read. The real tree says what is right.
TEST_F(BrowsePrint, TreeStyleIsWhatTreePrints) {
  // A missing tree program ends the test as a failure and not as a skip, because there would be
  // nothing to compare with.
  ASSERT_EQ(std::system("command -v tree >/dev/null"), 0) << "tree is needed: apt-get install tree";
  scratch.Folder("garden/empty");
  scratch.Folder("garden/locked/inside");
  scratch.Folder("garden/locked", 0);
  scratch.Folder("garden/roses/deep/deeper");
  scratch.File("garden/roses/deep/deeper/seed");
  // With Acorn from the fixture these names make the sort order visible: by bytes it is Acorn,
  // Zed, _under, apple, as Z is 0x5A, the underscore 0x5F and a 0x61. A sort that ignored case or
  // punctuation would give another order.
  scratch.File("garden/apple");
  scratch.File("garden/Zed");
  scratch.File("garden/_under");
  scratch.File("garden/Tools/.oil");
  // One link leads to a folder and the next to a file, as the totals count them differently.
  scratch.Link("garden/shortcut", "roses");
  scratch.Link("garden/alias", "Acorn");
  const std::vector<std::vector<std::string>> options = {{}, {"-a"}, {"-L", "1"}, {"-L", "2"}, {"-a", "-L", "3"}};
  // Two locales and five sets of options make ten comparisons, all on the same folders.
  for (const std::vector<std::string>& locale : {kUtf8, kAscii})
    for (const std::vector<std::string>& option : options) {
      std::vector<std::string> treeWords{"tree"};
      std::vector<std::string> ours{"--tree"};
      // Both programs get the same options and then the same folder, so the command lines differ
      // only in the program and in --tree.
      for (const std::string& word : option) treeWords.push_back(word), ours.push_back(word);
      treeWords.push_back(Garden());
      ours.push_back(Garden());
      // Both runs use the same locale and the same lack of privileges; otherwise the sorting or
      // the note on the locked folder could differ for reasons that have nothing to do with the
      // browser.
      const BrowseRun wanted = BrowseProcess::RunProgram(treeWords, locale, true);
      const BrowseRun run = BrowseProcess::Run(ours, locale, true);
      const std::string what = locale.front() + " " + testing::PrintToString(option);
      EXPECT_EQ(run.out, wanted.out) << what;
      EXPECT_EQ(run.code, wanted.code) << what;
      EXPECT_EQ(run.err, "") << what;
    }
}

// The same by heart, for where tree is not at hand to tell.
TEST_F(BrowsePrint, TreeStyleGolden) {
  scratch.Folder("garden/locked", 0);
  scratch.Link("garden/shortcut", "roses");
  const BrowseRun run = BrowseProcess::Run({"--tree", "-L", "2", Garden()}, kAscii, true);
  EXPECT_EQ(run.code, 2);
  // The six directories are garden itself, Tools, back, locked, roses and shortcut. The six files
  // are Acorn, rake, bench, gone, red and white.
  EXPECT_EQ(run.out, Garden() +
                         "\n"
                         "|-- Acorn\n"
                         "|-- Tools\n"
                         "|   |-- back -> ..\n"
                         "|   `-- rake\n"
                         "|-- bench\n"
                         "|-- locked  [error opening dir]\n"
                         "|-- roses\n"
                         "|   |-- gone -> nowhere\n"
                         "|   |-- red\n"
                         "|   `-- white\n"
                         "`-- shortcut -> roses\n"
                         "\n"
                         "6 directories, 6 files\n");
}

// Names are escaped one to one in tree's style too, where tree's own escapes are not (a name
// holding the four characters \033 and one holding the escape byte print the same in tree).
TEST_F(BrowsePrint, TreeStyleKeepsTheOneToOneEscapes) {
  scratch.Folder("odd");
  // One name is the single escape byte, the other the four characters backslash, 0, 3, 3.
  scratch.File("odd/\x1B");
  scratch.File("odd/\\033");
  const BrowseRun run = BrowseProcess::Run({"--tree", scratch.Path("odd")}, kUtf8);
  EXPECT_EQ(run.code, 0);
  // A backslash that belongs to a name is doubled, which keeps the two names apart: \x1B for the
  // byte and \\033 for the four characters. The one directory counted is the listed folder.
  EXPECT_EQ(run.out, scratch.Path("odd") + "\n├── \\x1B\n└── \\\\033\n\n1 directory, 2 files\n");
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
  // Every folder is the only entry of its parent, so each line has the connector of a last entry
  // and the indent grows by four spaces a level; the leaf stands behind 4,000 spaces.
  for (int i = 0; i < kLevels; ++i) {
    expected += prefix + "`-- d/\n";
    prefix += "    ";
  }
  expected += prefix + "`-- leaf\n\n" + std::to_string(kLevels) + " directories, 1 file\n";
  const BrowseRun run = BrowseProcess::Run({"--print", scratch.Path("chain")}, kAscii);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

// A chain of folders as deep as paths allow (about 2,000 levels) prints whole on a 1 MiB stack,
// in the sanitizer build too: nothing walks it by recursion.
TEST(BrowsePrintDeep, AChainAsDeepAsPathsAllowPrintsOnASmallStack) {
  BrowseScratch scratch;
  const std::string top = scratch.Path("chain");
  // Each level adds "/d"; the deepest folder's path still leaves room for its file "/leaf".
  const int levels = static_cast<int>((PATH_MAX - 1 - top.size() - std::strlen("/leaf")) / 2);
  // Guards the point of the test: a very long scratch path would leave fewer levels. With a
  // PATH_MAX of 4096 the top path may have up to 90 bytes.
  ASSERT_GE(levels, 2000);
  scratch.Folder("chain");
  // The chain is built from one open folder to the next, so each call gets a name of one letter
  // and not the long path. Just one descriptor is kept from level to level.
  int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < levels && folder >= 0; ++i) {
    ASSERT_EQ(mkdirat(folder, "d", 0755), 0) << "level " << i;
    // The inner folder is opened before its parent is closed, as it is looked up relative to the
    // parent. A failure leaves -1, which ends the loop and is caught by the check after it.
    const int inner = openat(folder, "d", O_RDONLY | O_DIRECTORY);
    close(folder);
    folder = inner;
  }
  ASSERT_GE(folder, 0);
  close(openat(folder, "leaf", O_CREAT | O_WRONLY, 0644));
  close(folder);
  std::string expected = top + "\n";
  std::string prefix;
  for (int i = 0; i < levels; ++i) {
    expected += prefix + "`-- d/\n";
    prefix += "    ";
  }
  expected += prefix + "`-- leaf\n\n" + std::to_string(levels) + " directories, 1 file\n";
  // The shell lowers the stack limit, which ulimit counts in KiB, and then replaces itself with
  // the program, which inherits the limit. The word after the script becomes $0 and the rest "$@",
  // so paths need no quoting, and the exit code is the program's own.
  const BrowseRun run = BrowseProcess::RunProgram(
      {"sh", "-c", "ulimit -s 1024 && exec \"$0\" \"$@\"", BrowseProcess::Program(), "--print", top}, kAscii);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // EXPECT_EQ would print both texts on a failure, and the indents alone come to about 8 MB at
  // 2,000 levels. So only the last 400 bytes are shown, or the whole output if it is shorter.
  EXPECT_TRUE(run.out == expected) << "the chain of " << levels << " levels printed otherwise; it ends:\n"
                                   << run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 400));
}

// The examples of the README and of the manual, run as they are written where they say, on the
// folder that comes with the sources, print what they show.
TEST(BrowseDocs, ExamplesPrintWhatTheyShow) {
  const struct {
    const char* file;
    const char* folder;   // where the example runs, in the checkout
    std::string program;  // how the example names the program
  } cases[] = {{"README.md", ".", "build-demo/bin/arborix-browse"},
               {"docs/arborix-browse.md", "docs", "arborix-browse"}};
  for (const auto& c : cases) {
    std::ifstream file(std::string(ARBORIX_SOURCE_DIR) + "/" + c.file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    // The four spaces are the indent of a code block in the documents, so the search finds only a
    // command line shown in such a block.
    const std::string prompt = "    $ " + c.program + " ";
    const auto example =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prompt, 0) == 0; });
    ASSERT_NE(example, lines.end()) << c.file << " has no example of " << c.program;
    std::vector<std::string> words{
        "sh", "-c", "cd '" + std::string(ARBORIX_SOURCE_DIR) + "/" + c.folder + "' && exec \"$0\" \"$@\"",
        BrowseProcess::Program()};
    // The arguments are split at white space alone, so an example must not rely on quotes or other
    // shell syntax.
    std::istringstream arguments(example->substr(prompt.size()));
    for (std::string word; arguments >> word;) words.push_back(word);
    std::string shown;
    // The expected output runs from the line after the command to the first line that is neither
    // indented nor empty. Empty lines are taken along because a listing has one before its totals;
    // the surplus ones at the end, which separate the block from the text after it, are then
    // removed until one newline is left.
    for (auto line = example + 1; line != lines.end() && (line->rfind("    ", 0) == 0 || line->empty()); ++line)
      shown += (line->empty() ? std::string() : line->substr(4)) + "\n";
    while (shown.size() > 1 && shown.compare(shown.size() - 2, 2, "\n\n") == 0) shown.pop_back();
    const BrowseRun run = BrowseProcess::RunProgram(words, kUtf8);
    EXPECT_EQ(run.code, 0) << c.file << ": " << run.err;
    EXPECT_EQ(run.out, shown) << c.file;
  }
}

struct BadInput {
  const char* what;
  std::vector<std::string> arguments;  // "@" stands for the scratch folder
  std::string error;                   // "@" likewise
  // Set for the row that depends on a folder of mode 0, which root could read in spite of the
  // mode.
  bool unprivileged;
};

TEST_F(BrowsePrint, BadInputGivesOneLineAndCodeTwo) {
  scratch.Folder("garden/locked", 0);
  const BadInput cases[] = {
      {"missing", {"--print", "@/none"}, "arborix-browse: cannot open '@/none': No such file or directory\n", false},
      {"a file that is not JSON",
       {"--print", "@/garden/bench"},
       "arborix-browse: @/garden/bench:1:1: syntax error while parsing value - unexpected end of input; expected '[', "
       "'{', or a literal\n",
       false},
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
  // Replaces each "@" by the scratch folder's path. The search starts again from the beginning
  // after each replacement, so that path must not contain an "@" itself, or the loop would not
  // end.
  const auto place = [this](std::string text) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, scratch.Root());
    return text;
  };
  for (const BadInput& c : cases) {
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(place(argument));
    const BrowseRun run = BrowseProcess::Run(arguments, kAscii, c.unprivileged);
    EXPECT_EQ(run.code, 2) << c.what;
    // Nothing may reach standard output when the input is refused, so a reader of the output is
    // not given half a listing.
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, place(c.error)) << c.what;
  }
}

TEST(BrowseCommandLine, OutputThatCannotBeWrittenGivesCodeOne) {
  BrowseScratch scratch;
  scratch.File("said");
  for (const std::string& arguments :
       {"--print '" + scratch.Root() + "'", std::string("--help"), std::string("--version")}) {
    // On Linux every write to /dev/full fails as if the disk were full. Standard error goes to a
    // file that the shell empties at each redirection, so each round sees only its own message.
    const std::string command =
        "'" + BrowseProcess::Program() + "' " + arguments + " >/dev/full 2>'" + scratch.Path("said") + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status and not an exit code. The check comes first because the
    // exit code has a meaning only if the process ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << arguments;
    EXPECT_EQ(WEXITSTATUS(status), 1) << arguments;
    std::ifstream said(scratch.Path("said"));
    // The extra parentheses round the first iterator keep this line from being read as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "arborix-browse: the output could not be written\n") << arguments;
  }
}

TEST(BrowseCommandLine, HelpAndVersion) {
  const BrowseRun help = BrowseProcess::Run({"--help"});
  EXPECT_EQ(help.code, 0);
  // Only the start of the help is compared, so options can be added without changing this test.
  EXPECT_EQ(help.out.rfind("Usage: arborix-browse [OPTION]... [DIRECTORY]\n", 0), 0u) << help.out;
  const BrowseRun version = BrowseProcess::Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("arborix-browse ") + ARBORIX_VERSION + "\n");
}

}  // namespace
