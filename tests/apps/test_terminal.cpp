// arborix-browse in a real terminal (tmux): what a user sees after each key.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "BrowseScratch.h"
#include "BrowseTerminal.h"

namespace {

// `rfind` with position 0 can match only at the start, so this is a prefix test: a dot further
// along the line, or an empty line, gives false. The mark has column 0 to itself, ahead of the
// indentation.
bool StartsWithMark(const std::string& line) { return line.rfind("\u25CF", 0) == 0; }

// Whether the escape sequences of a screen line set a colour (39 and 49, back to the terminal's
// own, set none).
bool SetsAColour(const std::string& line) {
  // Walks from one escape introducer to the next. The search restarts one character on, so several
  // sequences on a line are each looked at. Without a closing 'm' there is nothing left to read,
  // and the loop ends.
  for (std::size_t at = line.find("\x1B["); at != std::string::npos; at = line.find("\x1B[", at + 1)) {
    const std::size_t end = line.find('m', at);
    if (end == std::string::npos) break;
    // The text between "ESC[" and 'm': for ESC[1;34m it is "1;34", read below as 1 and then 34.
    // ESC[m leaves it empty, so the inner loop does not run.
    std::istringstream codes(line.substr(at + 2, end - at - 2));
    for (std::string code; std::getline(codes, code, ';');) {
      const int n = std::atoi(code.c_str());
      // 30 to 37 and 40 to 47 are the plain colours, 90 to 107 the bright ones. 38 and 48 open an
      // extended colour; returning on them also means that the parameters after them are not
      // mistaken for codes. Bold (1) and reset (0) fall through.
      if ((n >= 30 && n <= 38) || (n >= 40 && n <= 48) || (n >= 90 && n <= 107)) return true;
    }
  }
  return false;
}

// Runs the program on a small tree of its own for each test. The rows at the start are garden,
// Tools, roses, Acorn, bench, so a position reads "1/5"; with roses open, red and white come in as
// rows 4 and 5 of 7. The key sequences and positions in the tests count on this order, so an entry
// added in SetUp shifts many of them. Keys are sent without a pause, therefore a test waits for a
// text that only the new screen holds before it checks the rest.
class BrowseSession : public testing::Test {
 protected:
  // Ends with the program running and its first tree drawn, so that a test can send keys at once.
  void SetUp() override {
    ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed: apt-get install tmux";
    scratch.Folder("garden/roses");
    scratch.Folder("garden/Tools");
    scratch.Folder("settings");
    scratch.File("garden/roses/red");
    scratch.File("garden/roses/white");
    scratch.File("garden/Tools/rake");
    scratch.File("garden/Acorn");
    scratch.File("garden/bench");
    // The settings folder lies beside the garden in the scratch folder: what one run saves is
    // there for the next run of the same test, and other tests do not see it.
    terminal = std::make_unique<BrowseTerminal>(scratch.Path("garden"), scratch.Path("settings"));
    terminal->Start();
    ASSERT_TRUE(terminal->WaitFor("\u25B8 roses/")) << terminal->Screen();
  }
  void TearDown() override {
    // googletest calls TearDown even when an assertion in SetUp failed. If tmux was not found,
    // `terminal` was never made.
    if (!terminal) return;
    terminal->Keys({"q"});
    // Makes a clean exit part of each test that got its terminal: a crash or an error code after
    // the last check still fails it.
    EXPECT_EQ(terminal->WaitForExit(), 0) << terminal->Screen();
  }
  // Quits, then starts the program again as `Start` does.
  void Restart(const std::string& environment, const std::string& options = "", const std::string& output = "") {
    // Quitting by key lets the program save its state, so the next run comes back with the saved
    // tree, cursor, marks and filter. The caller must have a program running that takes "q" as a
    // command, not as filter text.
    terminal->Keys({"q"});
    ASSERT_EQ(terminal->WaitForExit(), 0) << terminal->Screen();
    terminal->Start(environment, false, options, output);
    // Waits for the status line rather than for a row of the tree, since a restored state decides
    // which rows show. A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(terminal->WaitFor("? keys")) << terminal->Screen();
  }
  // A program in the folder "bin" that writes into "records/<name>" whether it had the terminal
  // and its arguments, one a line in brackets.
  std::string StandIn(const std::string& name, const std::string& exitCode = "0") {
    // Tests call this several times for different names, so both folders may be there already.
    scratch.Folder("bin");
    scratch.Folder("records");
    const std::string path = scratch.Path("bin/" + name);
    // Written whole, then moved in place: a test never reads half a record.
    const std::string record = "'" + scratch.Path("records/" + name) + "'";
    // The script says "terminal" only if its input and its output are both terminals. The brackets
    // show where one argument ends: [two words] is one, [two] and [words] would be two. `/bin/mv`
    // has its full path because some tests set PATH to the folder "bin" alone, where no `mv` is
    // found.
    scratch.File("bin/" + name,
                 "#!/bin/sh\nhad=no; [ -t 0 ] && [ -t 1 ] && had=terminal\n"
                 "{ echo $had; for a; do echo \"[$a]\"; done; } > " +
                     record +
                     ".new\n"
                     "/bin/mv " +
                     record + ".new " + record + "\nexit " + exitCode + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // A record not yet written cannot be opened and reads as an empty string, which lets callers
  // poll until the size is above 0.
  std::string Record(const std::string& name) const {
    std::ifstream in(scratch.Path("records/" + name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // From the top, onto the folder "roses", expanded.
  void OpenRoses() {
    // "g" makes the start independent of where the cursor was; two steps down pass Tools and reach
    // roses. This holds only while Tools is closed and no other folder sorts before roses.
    terminal->Keys({"g", "Down", "Down", "Right"});
    ASSERT_TRUE(terminal->WaitFor("\u25BE roses/")) << terminal->Screen();
  }

  // Declared before `terminal` and so destroyed after it: the terminal goes first, while the
  // folders it works on are still there.
  BrowseScratch scratch;
  std::unique_ptr<BrowseTerminal> terminal;
};

TEST_F(BrowseSession, OpensTheFolderOneLevelDeep) {
  // One copy of the screen for the checks that follow, so that positions compared with each other
  // come from the same drawing.
  const std::string screen = terminal->Screen();
  EXPECT_NE(screen.find("\u25BE " + scratch.Path("garden")), std::string::npos) << screen;
  EXPECT_NE(screen.find("\u25B8 Tools/"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Acorn"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("red"), std::string::npos) << screen;
  // Folders come before files, and capitals before small letters: Tools stands before roses, which
  // an order blind to case would turn round.
  EXPECT_LT(screen.find("Tools/"), screen.find("roses/"));
  EXPECT_LT(screen.find("roses/"), screen.find("Acorn"));
  // The status line: where the user is, what the folder holds, and how to learn the keys.
  const std::string status = terminal->LineWith(scratch.Path("garden") + "  (");
  // The cursor starts on the root, and the root counts as a row: garden, two folders and two files
  // make 5.
  EXPECT_NE(status.find("(2 folders, 2 files)  1/5"), std::string::npos) << screen;
  EXPECT_NE(status.find("? keys"), std::string::npos) << screen;
}

TEST_F(BrowseSession, ExpandCollapseAndMoveToTheFather) {
  OpenRoses();
  // Eight spaces stand before a file two levels down: two for the mark column, two for each level,
  // two where a folder has its arrow. Matching them finds the row in the tree and not the name in
  // a path.
  ASSERT_TRUE(terminal->WaitFor("        red"));
  terminal->Keys({"Left"});  // collapses
  // A text that has to vanish needs a predicate on the whole screen; `WaitFor` can only wait for
  // one that appears.
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) { return s.find("red") == std::string::npos; }))
      << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25B8 roses/"), std::string::npos);
  terminal->Keys({"l", "l"});  // opens again, then onto its first entry
  // The status line puts two spaces after the path. With them in the pattern it matches the
  // cursor's place and not some longer path.
  ASSERT_TRUE(terminal->WaitFor("garden/roses/red  ")) << terminal->Screen();
  terminal->Keys({"h"});  // back to its father
  ASSERT_TRUE(terminal->WaitFor("        red"));
  terminal->Keys({"h"});  // on the father: collapses it
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) { return s.find("red") == std::string::npos; }))
      << terminal->Screen();
}

TEST_F(BrowseSession, RightOnAnOpenEmptyFolderStaysThere) {
  // Made while Tools is still closed, so that opening Tools reads it from the disk without a
  // refresh.
  scratch.Folder("garden/Tools/empty");
  terminal->Keys({"g", "Down", "Right"});
  ASSERT_TRUE(terminal->WaitFor("\u25BE Tools/")) << terminal->Screen();
  // The one folder is "empty", the one file is rake. Seeing the count proves that the new folder
  // was read before the cursor moves towards it.
  EXPECT_TRUE(terminal->WaitFor("garden/Tools  (1 folder, 1 file)")) << terminal->Screen();
  terminal->Keys({"Down", "Right"});  // onto "empty", which opens with nothing inside
  ASSERT_TRUE(terminal->WaitFor("garden/Tools/empty  (0 folders, 0 files)")) << terminal->Screen();
  // Right on an open folder normally steps onto its first entry. Here there is none, and the
  // cursor must not slip on to rake, the next row.
  terminal->Keys({"Right"});
  terminal->Keys({"F5"});  // a key after, so that the screen below is the one after Right
  ASSERT_TRUE(terminal->WaitFor("Read ")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("garden/Tools/empty  (0 folders, 0 files)"), std::string::npos)
      << terminal->Screen();
}

TEST_F(BrowseSession, SpaceMarksEntriesAndMovesDown) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});
  // The predicate ignores the screen it is handed and asks for the row of red again at each try,
  // since only the start of that row matters.
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("red")); }))
      << terminal->Screen();
  // The cursor went on to the next entry, and a second mark joins the first.
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  5/7  1 marked")) << terminal->Screen();
  terminal->Keys({"Space"});
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("white")); }))
      << terminal->Screen();
  EXPECT_TRUE(StartsWithMark(terminal->LineWith("red"))) << terminal->Screen();
  ASSERT_TRUE(terminal->WaitFor("2 marked")) << terminal->Screen();
  // Again on a marked entry: unmarked.
  terminal->Keys({"Up", "Up", "Space"});
  // The second Space moved the cursor from white to Acorn, so two steps up lead past white to red.
  // The count falls from 2 to 1 and the mark on white stays.
  ASSERT_TRUE(terminal->WaitFor("  1 marked")) << terminal->Screen();
  EXPECT_FALSE(StartsWithMark(terminal->LineWith("red"))) << terminal->Screen();
  EXPECT_TRUE(StartsWithMark(terminal->LineWith("white"))) << terminal->Screen();
}

TEST_F(BrowseSession, AFileGoesToThePagerOrEditorAsOneWord) {
  // A name with a leading dash and a space shows both mistakes at once: split into words, or taken
  // for an option. '-' sorts before 'A', which puts it on row 4 of 6.
  scratch.File("garden/-n odd");  // after the folders: the fourth line
  const std::string standIn = StandIn("stand-in");
  const std::string path = scratch.Path("garden/-n odd");
  StandIn("less");
  StandIn("vi");
  const std::string bin = scratch.Path("bin");
  const struct {
    std::string environment;
    const char* key;
    std::string record;
    std::string arguments;
  } cases[] = {
      {"PAGER='" + standIn + " -R'", "Enter", "stand-in", "[-R]\n[" + path + "]\n"},
      {"PAGER='" + standIn + " \"two words\" x\\ y'", "l", "stand-in", "[two words]\n[x y]\n[" + path + "]\n"},
      {"PAGER= PATH=" + bin, "Enter", "less", "[" + path + "]\n"},
      {"VISUAL='" + standIn + " +1' EDITOR=nothing", "e", "stand-in", "[+1]\n[" + path + "]\n"},
      {"VISUAL= EDITOR='" + standIn + "'", "e", "stand-in", "[" + path + "]\n"},
      {"VISUAL= EDITOR= PATH=" + bin, "e", "vi", "[" + path + "]\n"},
  };
  for (const auto& c : cases) {
    scratch.Remove("records/" + c.record);
    // The variables belong to the process, so each case needs a new run.
    Restart(c.environment);
    terminal->Keys({"g", "Down", "Down", "Down"});
    ASSERT_TRUE(terminal->WaitFor("garden/-n odd  4/6")) << terminal->Screen();
    terminal->Keys({c.key});
    ASSERT_TRUE(terminal->WaitUntil([&](const std::string&) { return Record(c.record).size() > 0; }))
        << c.environment << "\n"
        << terminal->Screen();
    // The program had the terminal, and the screen came back.
    EXPECT_EQ(Record(c.record), "terminal\n" + c.arguments) << c.environment;
    // The same row as before the key: running another program must not move the cursor or, as the
    // next check shows, open a folder.
    ASSERT_TRUE(terminal->WaitFor("garden/-n odd  4/6")) << terminal->Screen();
    EXPECT_NE(terminal->Screen().find("\u25B8 roses/"), std::string::npos) << terminal->Screen();
  }
}

TEST_F(BrowseSession, AProgramThatFailsIsNamedOnTheNoticeLine) {
  // Exits with 3 after writing its record, so it starts well and fails only by its exit code.
  const std::string failing = StandIn("failing", "3");
  // Three different failures: the program cannot be started, it starts and ends with an error, and
  // the command line cannot be split at all because a quote is left open.
  const struct {
    std::string environment;
    const char* key;
    const char* notice;
  } cases[] = {
      {"PAGER=/no/such/pager", "Enter", "cannot run '/no/such/pager': No such file or directory"},
      {"PAGER='" + failing + "'", "Enter", "ended with code 3"},
      {"EDITOR=\"'open quote\"", "e", "an open quote in ''open quote'"},
  };
  for (const auto& c : cases) {
    Restart(c.environment);
    // "G" goes to bench, a plain file, so that the notice can only come from the command and not
    // from the kind of entry.
    terminal->Keys({"G", c.key});
    ASSERT_TRUE(terminal->WaitFor(c.notice)) << c.environment << "\n" << terminal->Screen();
  }
  // A folder is no file to show.
  terminal->Keys({"g", "Down", "e"});
  ASSERT_TRUE(terminal->WaitFor("Tools cannot be edited: it is no regular file")) << terminal->Screen();
}

TEST_F(BrowseSession, TheDesktopOpenerWhenThereIsOne) {
  StandIn("xdg-open");
  Restart("PATH=" + scratch.Path("bin"));
  terminal->Keys({"G", "o"});
  ASSERT_TRUE(terminal->WaitFor("Opened bench")) << terminal->Screen();
  // The record is read without a wait of its own. That works only because the notice "Opened
  // bench" comes after the opener has ended.
  EXPECT_EQ(Record("xdg-open"), "terminal\n[" + scratch.Path("garden/bench") + "]\n");
  scratch.Folder("empty");
  // PATH now names a folder without a single program, so a desktop opener on the machine running
  // the test cannot be found.
  Restart("PATH=" + scratch.Path("empty"));
  terminal->Keys({"G", "o"});
  ASSERT_TRUE(terminal->WaitFor("No desktop opener (xdg-open) here")) << terminal->Screen();
}

TEST_F(BrowseSession, YCopiesTheFullPath) {
  OpenRoses();
  terminal->Keys({"Down", "y"});
  const std::string path = scratch.Path("garden/roses/red");
  ASSERT_TRUE(terminal->WaitFor("Copied " + path)) << terminal->Screen();
  // An exact comparison: the clipboard holds the path alone, without a line end or quotes.
  EXPECT_EQ(terminal->Clipboard(), path);
}

TEST_F(BrowseSession, ChooseGivesTheShellWhatWasChosen) {
  // The chosen paths go to this file and the screen stays on the terminal, as when a shell
  // captures the output of the command.
  const std::string output = scratch.Path("chosen");
  const std::string garden = scratch.Path("garden");
  // Without marks, Enter gives the entry under the cursor, which may be a folder. With marks it
  // gives the marked entries, one path a line: "G", "Up" reaches Acorn, the first Space marks it
  // and steps to bench, the second marks bench. Quitting gives nothing, and still exits with 0.
  const struct {
    std::vector<std::string> keys;
    std::string printed;
  } cases[] = {
      {{"g", "Down", "Enter"}, garden + "/Tools\n"},
      {{"G", "Up", "Space", "Space", "Enter"}, garden + "/Acorn\n" + garden + "/bench\n"},
      {{"G", "q"}, ""},
  };
  for (const auto& c : cases) {
    Restart("", "--choose", output);
    terminal->Keys(c.keys);
    // Only after the exit is the output known to be complete, so the file is read below this wait.
    ASSERT_EQ(terminal->WaitForExit(), 0) << terminal->Screen();
    std::ifstream in(output);
    std::stringstream printed;
    printed << in.rdbuf();
    EXPECT_EQ(printed.str(), c.printed) << testing::PrintToString(c.keys);
    // The program has ended by its choice, yet `Restart` in the next round and TearDown both begin
    // by sending "q" to a running one.
    terminal->Start();
  }
}

TEST_F(BrowseSession, ANoMatchNoticeLastsOnlyWhileItHolds) {
  const struct {
    const char* typed;
    std::vector<std::string> keys;  // after the text
    bool noticed;
  } cases[] = {
      {"zz", {"Enter"}, true},             // kept, and nothing matches
      {"zz", {"Escape"}, false},           // dropped while typing
      {"zz", {"Enter", "Escape"}, false},  // dropped after
      {"bz", {"BSpace", "Enter"}, false},  // "b" matches bench
  };
  for (const auto& c : cases) {
    terminal->Keys({"/"});
    terminal->Type(c.typed);
    // Waits until the prompt holds the whole text, so that the keys of the case act on the
    // finished filter.
    ASSERT_TRUE(terminal->WaitFor(std::string("/") + c.typed)) << terminal->Screen();
    terminal->Keys(c.keys);
    // The keys and the help shown and left: the screen below is the one after the keys.
    terminal->Keys({"?"});
    ASSERT_TRUE(terminal->WaitFor("arborix-browse keys")) << c.typed << "\n" << terminal->Screen();
    terminal->Keys({"x"});
    ASSERT_TRUE(terminal->WaitFor("? keys")) << c.typed << "\n" << terminal->Screen();
    // Compares two truth values, so one check covers both directions: the notice is there when it
    // should be and gone when it should not.
    EXPECT_EQ(terminal->Screen().find("No match") != std::string::npos, c.noticed) << c.typed << "\n"
                                                                                   << terminal->Screen();
    // Escape drops a filter that the case kept and Home puts the cursor back on the root. Each
    // case then starts from the same state.
    terminal->Keys({"Escape", "Home"});
  }
}

TEST_F(BrowseSession, FilterAsYouTypeThenNextMatch) {
  OpenRoses();
  terminal->Keys({"/"});
  terminal->Type("wh");
  // "w" alone already hides Acorn: wait for the whole text to be in the prompt.
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) {
    // White must be there as well as Acorn gone: a screen caught between two drawings could lack
    // both.
    return s.find("/wh") != std::string::npos && s.find("white") != std::string::npos &&
           s.find("Acorn") == std::string::npos;
  })) << terminal->Screen();
  const std::string filtered = terminal->Screen();
  EXPECT_NE(filtered.find("roses/"), std::string::npos) << "a match keeps the folders above it";
  // roses stays because white below it matches. That does not bring back its other entries.
  EXPECT_EQ(filtered.find("red"), std::string::npos);
  terminal->Keys({"Enter"});
  ASSERT_TRUE(terminal->WaitFor("filter: wh")) << terminal->Screen();
  terminal->Keys({"Escape"});
  ASSERT_TRUE(terminal->WaitFor("Acorn")) << terminal->Screen();
  // Letters match in either case.
  terminal->Keys({"/"});
  terminal->Type("aCO");
  // The capitals are typed where the name has small letters and the other way round, so neither
  // side can be compared as it stands.
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) {
    return s.find("/aCO") != std::string::npos && s.find("Acorn") != std::string::npos &&
           s.find("white") == std::string::npos;
  })) << terminal->Screen();
  terminal->Keys({"Escape"});
  ASSERT_TRUE(terminal->WaitFor("white")) << terminal->Screen();
  // n and N go to the next and previous match; the status line names the entry.
  terminal->Keys({"/"});
  terminal->Type("e");  // rake (in Tools, closed: found on disk), roses, red, white, bench
  terminal->Keys({"Enter", "g", "n"});
  // From the root, the first match in tree order is rake. It lies in a folder that was closed, so
  // the jump has to open Tools to show it.
  ASSERT_TRUE(terminal->WaitFor("garden/Tools/rake  ")) << terminal->Screen();
  terminal->Keys({"n"});
  ASSERT_TRUE(terminal->WaitFor("garden/roses  (")) << terminal->Screen();
  terminal->Keys({"n", "n"});
  // Two steps from roses: red, then white. Going back by one in the next step gives red again, so
  // both keys walk the same list.
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  ")) << terminal->Screen();
  terminal->Keys({"N"});
  ASSERT_TRUE(terminal->WaitFor("garden/roses/red  ")) << terminal->Screen();
}

TEST_F(BrowseSession, TheFilterFindsEntriesInClosedFolders) {
  // The folders lie three deep in Tools, which has not been opened. A search through the rows
  // already loaded would not find "short".
  scratch.Folder("garden/Tools/box/nails");
  scratch.File("garden/Tools/box/nails/short");
  terminal->Keys({"g", "Down", "Down"});  // on roses, closed like Tools
  ASSERT_TRUE(terminal->WaitFor("garden/roses  ")) << terminal->Screen();
  terminal->Keys({"/"});
  terminal->Type("sho");
  ASSERT_TRUE(terminal->WaitFor("        short")) << terminal->Screen();
  std::string screen = terminal->Screen();
  for (const char* shown : {"\u25BE Tools/", "\u25BE box/", "\u25BE nails/"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  EXPECT_EQ(screen.find("Acorn"), std::string::npos) << screen;
  // The ten entries are Tools, box, nails, short, rake, roses, red, white, Acorn and bench. The
  // root is not counted.
  EXPECT_TRUE(terminal->WaitFor("filter: sho  1 found in 10 entries")) << terminal->Screen();
  // Esc: the filter goes, the folders it opened close, the cursor is back where it was.
  terminal->Keys({"Escape"});
  ASSERT_TRUE(terminal->WaitFor("\u25B8 Tools/")) << terminal->Screen();
  // The filter had moved the cursor's surroundings, yet Escape puts it back on roses, where it
  // stood before "/" was pressed.
  EXPECT_NE(terminal->Screen().find("garden/roses  "), std::string::npos) << terminal->Screen();
  EXPECT_EQ(terminal->Screen().find("short"), std::string::npos) << terminal->Screen();
  // Enter keeps the filter; Enter again goes to the match, with the folders above it open.
  terminal->Keys({"/"});
  terminal->Type("sho");
  ASSERT_TRUE(terminal->WaitFor("        short")) << terminal->Screen();
  terminal->Keys({"Enter"});
  ASSERT_TRUE(terminal->WaitFor("garden/Tools/box/nails/short  ")) << terminal->Screen();
  terminal->Keys({"Enter"});
  ASSERT_TRUE(terminal->WaitFor("Acorn")) << terminal->Screen();
  screen = terminal->Screen();
  // Row 5 follows from the folders now open: garden, Tools, box, nails, short. The total is left
  // out of the pattern, as only the place matters here.
  EXPECT_NE(screen.find("garden/Tools/box/nails/short  5/"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("filter:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\u25BE nails/"), std::string::npos) << screen;
  // Only the folders on the way to the match stay open. roses was not on that way and keeps the
  // state it had before the filter.
  EXPECT_NE(screen.find("\u25B8 roses/"), std::string::npos) << screen;
}

TEST_F(BrowseSession, CtrlCCancelsTheFilterAndQIsText) {
  terminal->Keys({"/"});
  terminal->Type("q");  // a name may hold a q: it is filter text
  // No name in the tree holds a q, so the prompt says that nothing matches yet. If "q" were still
  // a command here, the program would have ended.
  ASSERT_TRUE(terminal->WaitFor("/q  (no match yet)")) << terminal->Screen();
  terminal->Keys({"C-c"});
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) { return s.find("/q") == std::string::npos; }))
      << terminal->Screen();
  // The status line and the full tree show that Ctrl-C ended the prompt only, not the program.
  EXPECT_NE(terminal->Screen().find("? keys"), std::string::npos) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("Acorn"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, TheFilterFoldsCaseAsTheLocaleDoesAndReadsRealNames) {
  scratch.File("garden/\xC3\x89T\xC3\x89");  // ÉTÉ
  // The name holds a real escape byte. The tree shows it as the four characters \x1B, so what is
  // on the screen and what is on the disk differ.
  scratch.File("garden/\x1B[7mevil");
  terminal->Keys({"F5"});
  ASSERT_TRUE(terminal->WaitFor("\\x1B[7mevil")) << terminal->Screen();
  // É is C3 89 and é is C3 A9 in UTF-8, so folding ASCII letters alone would not match them. "7me"
  // is part of the real name. "x1b" appears only in the shown form, and finding nothing for it
  // proves that the filter reads the name itself.
  const struct {
    const char* typed;
    const char* found;  // the entry the cursor goes to, or "" for none
  } cases[] = {
      {"\xC3\xA9t\xC3\xA9", "garden/\xC3\x89T\xC3\x89  "},  // été finds ÉTÉ
      {"7me", "garden/\\x1B[7mevil  "},
      {"x1b", ""},  // only its escape holds "x1B"
  };
  for (const auto& c : cases) {
    terminal->Keys({"/"});
    terminal->Type(c.typed);
    terminal->Keys({"Enter"});
    if (*c.found) {
      EXPECT_TRUE(terminal->WaitFor(c.found)) << c.typed << "\n" << terminal->Screen();
    } else {
      // No match: said so, and the whole tree stays in sight.
      EXPECT_TRUE(terminal->WaitFor("No match for x1b: the whole tree shows")) << terminal->Screen();
      EXPECT_NE(terminal->Screen().find("Acorn"), std::string::npos) << terminal->Screen();
    }
    // A filter left over would hide rows from the next case, so the loop goes on only once it is
    // gone from the status line.
    terminal->Keys({"Escape"});
    ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) { return s.find("filter:") == std::string::npos; }))
        << terminal->Screen();
  }
}

TEST_F(BrowseSession, SmallTerminalsKeepTheStatusAndWrapNothing) {
  scratch.Folder("garden/fourteen-chars");  // at 20 columns its '/' is one past the edge
  scratch.File("garden/a-file-name-far-too-long-for-the-screen");
  terminal->Keys({"F5"});
  ASSERT_TRUE(terminal->WaitFor("fourteen-chars/")) << terminal->Screen();
  // Marks bench, the last row, before filtering by "o". bench does not match and is hidden, but
  // the status line must go on counting its mark.
  terminal->Keys({"G", "Space", "/"});
  terminal->Type("o");
  terminal->Keys({"Enter"});
  ASSERT_TRUE(terminal->WaitFor("filter: o")) << terminal->Screen();
  // The narrower the terminal, the less the status line keeps. The last string of each case is
  // also what the loop waits for, so it must be one that shows at that width.
  const struct {
    int columns;
    int rows;
    std::vector<std::string> status;  // what the status line keeps
  } cases[] = {
      {20, 5, {"/", "/o", "?"}},
      {10, 3, {"/", "?"}},
      {100, 12, {"\u2026/", "/garden/Tools  ", "1 marked", "filter: o", "? keys"}},
  };
  for (const auto& c : cases) {
    terminal->Resize(c.columns, c.rows);
    const std::string where = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    ASSERT_TRUE(terminal->WaitUntil([&c](const std::string& s) {
      // The screen text has one line end for each row, so counting them tells that the new size is
      // in force. The second condition waits until the status line is drawn again.
      return std::count(s.begin(), s.end(), '\n') == c.rows && s.find(c.status.back()) != std::string::npos;
    })) << where
        << "\n"
        << terminal->Screen();
    std::istringstream lines(terminal->Screen());
    std::vector<std::string> screen;
    for (std::string line; std::getline(lines, line);) screen.push_back(line);
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(c.rows)) << where;
    // The status line is the last but one row. The bottom row is for notices and prompts.
    const std::string& status = screen[screen.size() - 2];
    for (const std::string& kept : c.status)
      EXPECT_NE(status.find(kept), std::string::npos) << kept << " at " << where << "\n" << status;
    // Every tree line starts with its mark column: nothing ran over into column 0.
    for (std::size_t row = 0; row + 2 < screen.size(); ++row)
      EXPECT_TRUE(screen[row].empty() || screen[row].rfind("  ", 0) == 0 || StartsWithMark(screen[row]))
          << where << " row " << row << "\n"
          << terminal->Screen();
  }
  // Eight rows leave six for the tree: garden, Tools, fourteen-chars, roses, Acorn and the long
  // name, which just fits in.
  terminal->Resize(20, 8);
  terminal->Keys({"Escape", "g"});
  // A folder's name that fills the row ends in an ellipsis in place of its '/'.
  ASSERT_TRUE(terminal->WaitFor("fourteen-char\u2026")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("      a-file-name-f\u2026"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, GoingUpKeepsWhatWasOpen) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});  // red marked, the cursor on white
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  ")) << terminal->Screen();
  // "-" makes the folder above the new root. Rows and depths all change, so the state has to hang
  // on the entries and not on row numbers.
  terminal->Keys({"-"});
  // The folder above is the root: the garden opens inside it, roses open, the cursor and the
  // mark stay.
  ASSERT_TRUE(terminal->WaitFor("\u25BE garden/")) << terminal->Screen();
  const std::string screen = terminal->Screen();
  EXPECT_EQ(screen.find("  \u25BE " + scratch.Root() + "/"), 0u) << screen;
  EXPECT_NE(screen.find("\u25BE roses/"), std::string::npos) << screen;
  // The rows are now the scratch folder, garden, Tools, roses, red, white, Acorn, bench and
  // settings, which makes white 6 of 9.
  EXPECT_NE(screen.find("garden/roses/white  6/9  1 marked"), std::string::npos) << screen;
  EXPECT_TRUE(StartsWithMark(terminal->LineWith(" red"))) << screen;
  // Backspace too. The folder above the scratch folder is shared and may hold many entries: the
  // status line tells that the cursor and the mark stayed, and that the tree grew.
  terminal->Keys({"BSpace"});
  // The old position must be gone too. Without that condition the screen from before the key would
  // already pass.
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) {
    return s.find("garden/roses/white  6/9") == std::string::npos &&
           s.find("garden/roses/white  ") != std::string::npos && s.find("1 marked") != std::string::npos;
  })) << terminal->Screen();
}

TEST_F(BrowseSession, ColonGoesToAPathWithTabCompletion) {
  scratch.Folder("elsewhere/inside");
  terminal->Keys({":"});
  // A path without a leading slash starts from the folder the user is in, here garden. Only white
  // begins with "wh", so Tab can complete it to the end.
  terminal->Type("roses/wh");
  terminal->Keys({"Tab"});
  ASSERT_TRUE(terminal->WaitFor("Go to: roses/white")) << terminal->Screen();
  terminal->Keys({"Enter"});
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  ")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE roses/"), std::string::npos) << terminal->Screen();
  // Several fit: written as far as they agree, and listed.
  terminal->Keys({":"});
  terminal->Type("roses/");
  terminal->Keys({"Tab"});
  // red and white share no first letter, so nothing is added to the text, and the two candidates
  // follow it.
  ASSERT_TRUE(terminal->WaitFor("Go to: roses/  red  white")) << terminal->Screen();
  terminal->Keys({"Escape"});
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) { return s.find("Go to:") == std::string::npos; }))
      << terminal->Screen();
  // Outside the tree: the folder becomes the root.
  terminal->Keys({":"});
  terminal->Type(scratch.Path("elsewhere"));
  terminal->Keys({"Enter"});
  // Six spaces put "inside" one level below the root: elsewhere is the root now and not an entry
  // in the old tree.
  ASSERT_TRUE(terminal->WaitFor("      inside/")) << terminal->Screen();
  EXPECT_EQ(terminal->Screen().find("roses"), std::string::npos) << terminal->Screen();
  terminal->Keys({":"});
  terminal->Type("nowhere");
  terminal->Keys({"Enter"});
  // The reason is the system's own text for a missing path. The tree stays on the folder reached
  // before.
  ASSERT_TRUE(terminal->WaitFor("Cannot go to nowhere: No such file or directory")) << terminal->Screen();
}

TEST_F(BrowseSession, DotShowsAndHidesHiddenEntries) {
  scratch.File("garden/.secret");
  scratch.File("garden/roses/.thorn");
  OpenRoses();
  terminal->Keys({"."});
  ASSERT_TRUE(terminal->WaitFor("Hidden entries shown")) << terminal->Screen();
  // Six spaces for an entry one level down and eight for .thorn below: the key acts on the folders
  // already open, not only on the root.
  EXPECT_NE(terminal->Screen().find("      .secret"), std::string::npos) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("        .thorn"), std::string::npos) << terminal->Screen();
  // .secret and .thorn come in as new rows around the cursor, which must stay on roses and not on
  // a row number.
  EXPECT_NE(terminal->Screen().find("garden/roses  "), std::string::npos) << "the cursor stays\n" << terminal->Screen();
  terminal->Keys({"."});
  ASSERT_TRUE(terminal->WaitFor("Hidden entries not shown")) << terminal->Screen();
  EXPECT_EQ(terminal->Screen().find("secret"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, PagesHalfPagesAndTheScreensTopMiddleAndBottom) {
  // file10 to file49 are 40 files. With the five rows of the fixture that makes 45, more than one
  // screen.
  for (int i = 10; i < 50; ++i) scratch.File("garden/file" + std::to_string(i));
  terminal->Keys({"F5"});
  ASSERT_TRUE(terminal->WaitFor("1/45")) << terminal->Screen();
  // 28 tree rows: a page is 27 rows, half a page 13.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"g", "C-d"}, "  14/45"}, {{"C-d", "C-u"}, "  14/45"}, {{"g", "C-f"}, "  28/45"},
      {{"C-f"}, "  45/45"},      {{"C-b"}, "  18/45"},        {{"H"}, "  18/45"},
      {{"L"}, "  45/45"},        {{"M"}, "  31/45"},          {{"G", "g"}, "  1/45"},
  };
  // Each case goes on from where the one before stopped. From row 1 half a page leads to 14 and a
  // page to 28; the next page would be 55 and stops at 45. A page back gives 18, now the top row
  // of a screen that ends at 45, so H stays there, L gives 45 and M gives 18 + 13 = 31.
  for (const auto& [keys, position] : cases) {
    terminal->Keys(keys);
    terminal->Keys({"?", "x"});  // the screen below is the one after the keys
    ASSERT_TRUE(terminal->WaitFor("? keys")) << terminal->Screen();
    EXPECT_TRUE(terminal->WaitFor(position)) << testing::PrintToString(keys) << "\n" << terminal->Screen();
  }
}

TEST_F(BrowseSession, TheMouseOpensFoldersAndTheWheelScrolls) {
  // A press of the first button on the row of roses (the third), and then on bench.
  const auto click = [this](int row) {
    // In this mouse report each number is sent as one character, 32 added, and columns and rows
    // count from 1. Row 2 here becomes 32 + 1 + 2 = 35, the character '#'. Starting from a
    // `std::string` makes the '+' join characters instead of adding numbers.
    const std::string where = std::string(1, char(32 + 11)) + char(32 + 1 + row);
    // The character after "M" is the button: a space is 32 + 0, the first button pressed, and '#'
    // is 32 + 3, a release.
    terminal->Bytes("\x1B[M " + where + "\x1B[M#" + where);  // pressed, released
  };
  click(2);
  ASSERT_TRUE(terminal->WaitFor("\u25BE roses/")) << terminal->Screen();
  EXPECT_TRUE(terminal->WaitFor("garden/roses  (")) << terminal->Screen();
  click(2);
  ASSERT_TRUE(terminal->WaitFor("\u25B8 roses/")) << terminal->Screen();
  // Buttons 64 and 65 are the wheel, up and down. From roses on row 3, three rows down would be 6,
  // so the cursor stops at 5.
  terminal->Bytes(std::string("\x1B[M") + char(32 + 65) + char(32 + 11) + char(32 + 1));  // the wheel, down
  ASSERT_TRUE(terminal->WaitFor("bench  5/5")) << terminal->Screen();                     // three rows down from roses
  terminal->Bytes(std::string("\x1B[M") + char(32 + 64) + char(32 + 11) + char(32 + 1));  // up
  // Three rows up from 5 is 2, the row of Tools.
  ASSERT_TRUE(terminal->WaitFor("garden/Tools  2/5")) << terminal->Screen();
}

TEST_F(BrowseSession, CtrlZGivesTheShellTheTerminalUntilFg) {
  // The program from SetUp was started without job control, so it has to go before the other kind
  // of start.
  terminal->Keys({"q"});
  ASSERT_EQ(terminal->WaitForExit(), 0);
  terminal->StartWithJobControl();
  ASSERT_TRUE(terminal->WaitFor("? keys")) << terminal->Screen();
  terminal->Keys({"C-z"});
  // Stopped: the shell has the terminal back and goes on (128 + SIGTSTP).
  ASSERT_EQ(terminal->WaitForExit(), 128 + SIGTSTP) << terminal->Screen();
  // The shell is waiting for a line, so this Enter goes to it. "G" after it reaches the program
  // again, and the move to bench shows that it reads keys and draws as before.
  terminal->Keys({"Enter"});  // the shell brings it back
  terminal->Keys({"G"});
  ASSERT_TRUE(terminal->WaitFor("bench  5/5")) << terminal->Screen();
}

TEST_F(BrowseSession, LevelsOpenTheFirstScreenThatDeep) {
  // The session just left had both folders closed, so the open rows below come from the option and
  // not from the saved tree.
  Restart("", "-L 2");
  ASSERT_TRUE(terminal->WaitFor("\u25BE roses/")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE Tools/"), std::string::npos) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("        rake"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, IShowsPermissionsSizesAndTimes) {
  scratch.File("garden/Acorn", std::string(2048, 'a'));
  // Set after writing, as the bits of a new file depend on the umask. 0640 reads as rw- for the
  // owner, r-- for the group and nothing for others.
  chmod(scratch.Path("garden/Acorn").c_str(), 0640);
  terminal->Keys({"F5", "i"});
  // The 2048 bytes are 2.0K. F5 comes before "i" so that the size and mode just changed on the
  // disk are the ones shown.
  ASSERT_TRUE(terminal->WaitFor("-rw-r-----   2.0K 2")) << terminal->Screen();
  const std::string acorn = terminal->LineWith("Acorn");
  // Position 0 means that the columns stand right after the two characters of the mark column, in
  // front of the indented tree.
  EXPECT_EQ(acorn.find("  -rw-r-----   2.0K 2"), 0u) << acorn;
  EXPECT_NE(acorn.find(":"), std::string::npos) << acorn;  // the time of day
  EXPECT_EQ(terminal->LineWith("roses/").find("  drwx"), 0u) << terminal->Screen();
  terminal->Keys({"i"});
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) { return s.find("-rw-r-----") == std::string::npos; }))
      << terminal->Screen();
}

TEST_F(BrowseSession, ColoursByTypeFromLsColorsOrBuiltInOrNone) {
  // Makes bench an executable, which has a colour of its own; the plain file it was would not do.
  chmod(scratch.Path("garden/bench").c_str(), 0755);
  // The line of an entry with its escape sequences.
  const auto line = [this](const std::string& name) {
    std::istringstream lines(terminal->ScreenWithColours());
    for (std::string text; std::getline(lines, text);)
      if (text.find(name) != std::string::npos) return text;
    // Spelled as a `std::string` because both returns of the lambda must have the same type. An
    // entry not on the screen gives an empty line.
    return std::string();
  };
  // 34 and 32 are the built-in codes for folders and executables. LS_COLORS replaces them, and
  // NO_COLOR switches colours off even when LS_COLORS is set as well.
  const struct {
    std::string environment;
    const char* folder;      // a code the folder's line holds, or "" for no colour at all
    const char* executable;  // the same for the executable
  } cases[] = {
      {"", "34", "32"},
      {"LS_COLORS='di=01;31:ex=35'", "31", "35"},
      {"NO_COLOR=1", "", ""},
      {"NO_COLOR=1 LS_COLORS='di=01;31'", "", ""},
  };
  for (const auto& c : cases) {
    Restart(c.environment);
    ASSERT_TRUE(terminal->WaitFor("\u25B8 roses/")) << terminal->Screen();
    const std::string folder = line("roses");
    const std::string executable = line("bench");
    for (const auto& [text, code] : {std::make_pair(folder, c.folder), std::make_pair(executable, c.executable)}) {
      if (*code) {
        // A code counts only if 'm' or ';' follows it: in ESC[01;31m the code 31 is found as
        // "31m". Other codes may stand around it, such as the 01 for bold.
        EXPECT_TRUE(text.find(std::string(code) + "m") != std::string::npos ||
                    text.find(std::string(code) + ";") != std::string::npos)
            << c.environment << ": " << code << " in " << testing::PrintToString(text);
      } else {
        // Only colours are ruled out. Bold, reverse or a reset may still be in the line.
        EXPECT_FALSE(SetsAColour(text)) << c.environment << " " << testing::PrintToString(text);
      }
    }
  }
}

TEST_F(BrowseSession, ANewFileAppearsAndExpansionAndSelectionStay) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("red")); }));
  scratch.File("garden/roses/pink");
  // No key is sent after the file is made, so the program has to notice the change by itself. The
  // longer limit leaves time for that.
  ASSERT_TRUE(terminal->WaitFor("        pink", 3000)) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE roses/"), std::string::npos) << terminal->Screen();
  EXPECT_TRUE(StartsWithMark(terminal->LineWith("red"))) << terminal->Screen();
  const std::string screen = terminal->Screen();
  // The new entry is sorted in, ahead of red, and not added at the end of the folder.
  EXPECT_LT(screen.find("pink"), screen.find("red"));
}

TEST_F(BrowseSession, ARenamedFileMovesAndTheRestStays) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("red")); }));
  // A rename within one folder. The next wait asks for both halves on the same screen: the old
  // name gone and the new one there.
  ASSERT_EQ(std::rename(scratch.Path("garden/roses/white").c_str(), scratch.Path("garden/roses/amber").c_str()), 0);
  ASSERT_TRUE(terminal->WaitUntil(
      [](const std::string& s) {
        return s.find("white") == std::string::npos && s.find("        amber") != std::string::npos;
      },
      3000))
      << terminal->Screen();
  const std::string screen = terminal->Screen();
  // amber goes to its place in the order, so it now stands above red, which it followed as white.
  EXPECT_LT(screen.find("amber"), screen.find("red"));
  EXPECT_TRUE(StartsWithMark(terminal->LineWith("red"))) << screen;
  EXPECT_NE(screen.find("\u25BE roses/"), std::string::npos) << screen;
}

TEST_F(BrowseSession, RenamesKeepAFolderOpenAndAMarkOnItsEntry) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});  // red marked, the cursor on white
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  5/7  1 marked")) << terminal->Screen();
  // petals still sorts after Tools, so the rows keep their numbers and only the path in the status
  // line changes.
  ASSERT_EQ(std::rename(scratch.Path("garden/roses").c_str(), scratch.Path("garden/petals").c_str()), 0);
  ASSERT_TRUE(terminal->WaitFor("garden/petals/white  5/7  1 marked", 3000)) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE petals/"), std::string::npos) << terminal->Screen();
  EXPECT_TRUE(StartsWithMark(terminal->LineWith(" red"))) << terminal->Screen();
  // Now the marked file itself gets a new name. The mark has to follow the entry; one kept by path
  // would be lost or point at nothing.
  ASSERT_EQ(std::rename(scratch.Path("garden/petals/red").c_str(), scratch.Path("garden/petals/scarlet").c_str()), 0);
  ASSERT_TRUE(terminal->WaitFor(" scarlet", 3000)) << terminal->Screen();
  EXPECT_TRUE(StartsWithMark(terminal->LineWith(" scarlet"))) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("1 marked"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, AMarkedFileRemovedTakesItsMarkAlong) {
  OpenRoses();
  terminal->Keys({"Down", "Space", "Up"});  // marks red; the cursor back on it
  ASSERT_TRUE(terminal->WaitFor("garden/roses/red  4/7  1 marked")) << terminal->Screen();
  scratch.Remove("garden/roses/red");
  // The cursor goes to the sibling; the mark is not handed on to it.
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  4/6  ", 3000)) << terminal->Screen();
  EXPECT_EQ(terminal->Screen().find("marked"), std::string::npos) << terminal->Screen();
  EXPECT_FALSE(StartsWithMark(terminal->LineWith("white"))) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE roses/"), std::string::npos);
}

TEST_F(BrowseSession, TheFolderOfTheCursorRemovedSendsItToTheNearestEntryLeft) {
  scratch.Folder("garden/Tools/box/nails");
  scratch.File("garden/Tools/box/nails/short");
  // Opens the whole tree first, so that the cursor can be placed deep in folders that are already
  // open.
  terminal->Keys({"g", "*"});
  ASSERT_TRUE(terminal->WaitFor("Expanded ")) << terminal->Screen();
  terminal->Keys({":"});
  terminal->Type("Tools/box/nails/short");
  terminal->Keys({"Enter"});
  ASSERT_TRUE(terminal->WaitFor("garden/Tools/box/nails/short  ")) << terminal->Screen();
  scratch.Remove("garden/Tools/box");
  // Not the root: the entry now at the place of the folder that went.
  ASSERT_TRUE(terminal->WaitFor("garden/Tools/rake  ", 3000)) << terminal->Screen();
}

TEST_F(BrowseSession, ARestartReopensTheTree) {
  OpenRoses();
  terminal->Keys({"g", "Down", "Right"});  // Tools
  ASSERT_TRUE(terminal->WaitFor("\u25BE Tools/")) << terminal->Screen();
  terminal->Keys({"q"});
  // The next run reads what this one saves, so it must not start before the exit.
  ASSERT_EQ(terminal->WaitForExit(), 0);
  terminal->Start();
  ASSERT_TRUE(terminal->WaitFor("\u25BE roses/")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE Tools/"), std::string::npos) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("rake"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, ARestartRestoresTheCursorTheMarksAndTheFilter) {
  // Opens roses, which puts the cursor on row 3 as a known place from which the mark and the move
  // below are counted.
  OpenRoses();
  terminal->Keys({"Down", "Space"});  // red marked, the cursor on white
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  5/7  1 marked")) << terminal->Screen();
  Restart("");
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  5/7  1 marked")) << terminal->Screen();
  EXPECT_TRUE(StartsWithMark(terminal->LineWith(" red"))) << terminal->Screen();
  terminal->Keys({"/"});
  terminal->Type("wh");
  terminal->Keys({"Enter"});
  ASSERT_TRUE(terminal->WaitFor("filter: wh")) << terminal->Screen();
  Restart("");
  // The filter leaves garden, roses and white, so white is 3 of 3. red is hidden but still counts
  // as marked.
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  3/3  1 marked  filter: wh")) << terminal->Screen();
  // Esc leaves the filter restored as any other: the cursor stays where it came back.
  terminal->Keys({"Escape"});
  // Without the filter the rows are the seven from before it, and red's mark is counted as it was.
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  5/7  1 marked")) << terminal->Screen();
}

TEST_F(BrowseSession, ClosingTheTerminalKeepsTheTreeToo) {
  OpenRoses();
  terminal->Close();  // the terminal goes: the program hears it hang up
  // A hang-up has to end the program in the ordinary way, with exit code 0, for it to save the
  // tree as "q" does.
  ASSERT_EQ(terminal->WaitForExit(), 0);
  terminal->Start();
  ASSERT_TRUE(terminal->WaitFor("\u25BE roses/")) << terminal->Screen();
}

// A bad line elsewhere in the settings file costs that line only: the saved tree comes back.
TEST_F(BrowseSession, ABadLineInTheSettingsFileKeepsTheSavedTreeWithANotice) {
  OpenRoses();
  terminal->Keys({"q"});
  ASSERT_EQ(terminal->WaitForExit(), 0);
  // Written between two runs and added at the end, so the lines the program saved stay whole. The
  // unnamed stream closes at the end of the statement, and the text is on the disk before the next
  // start.
  std::ofstream(scratch.Path("settings/arborix-browse.settings"), std::ios::app) << "not a settings line\n";
  terminal->Start();
  ASSERT_TRUE(terminal->WaitFor("Unreadable lines in")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE roses/"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, AnUnreadableFolderShowsWhyAndTheRestWorks) {
  terminal->Keys({"q"});
  ASSERT_EQ(terminal->WaitForExit(), 0);
  // The inner folder is made while "locked" can still be entered; with mode 0 set first, nothing
  // could be made in it.
  scratch.Folder("garden/locked/inside");
  scratch.Folder("garden/locked", 0);
  terminal->Start("", true);
  ASSERT_TRUE(terminal->WaitFor("locked/  [cannot read: Permission denied]")) << terminal->Screen();
  // The folders sort as Tools, locked, roses, so "locked" is row 3 here, where roses is in the
  // other tests.
  terminal->Keys({"g", "Down", "Down", "Right"});  // onto "locked" (after Tools): it says why it stays shut
  ASSERT_TRUE(terminal->WaitFor("locked: cannot read: Permission denied")) << terminal->Screen();
  EXPECT_EQ(terminal->Screen().find("inside"), std::string::npos);
  terminal->Keys({"Down", "Right"});  // roses opens as ever
  ASSERT_TRUE(terminal->WaitFor("        red")) << terminal->Screen();
}

TEST_F(BrowseSession, NamesAreShownEscaped) {
  // Sent raw to the terminal, these bytes would switch it to reverse video and ring the bell.
  scratch.File("garden/\x1B[7mevil\a");
  terminal->Keys({"F5"});
  ASSERT_TRUE(terminal->WaitFor("\\x1B[7mevil\\a")) << terminal->Screen();
}

TEST_F(BrowseSession, StarExpandsTheWholeSubTree) {
  scratch.Folder("garden/Tools/box/nails");
  scratch.File("garden/Tools/box/nails/short");
  terminal->Keys({"g", "*"});
  ASSERT_TRUE(terminal->WaitFor("Expanded ")) << terminal->Screen();
  // The five are garden, where the key was pressed, Tools, box, nails and roses. The wait above
  // matches only the first word, so a wrong number fails here with the screen shown.
  EXPECT_NE(terminal->Screen().find("Expanded 5 folders"), std::string::npos) << terminal->Screen();
  const std::string screen = terminal->Screen();
  for (const char* shown : {"\u25BE Tools/", "\u25BE box/", "\u25BE nails/", "short", "\u25BE roses/", "white"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
}

TEST_F(BrowseSession, JumpsAndPages) {
  const std::string garden = scratch.Path("garden");
  terminal->Keys({"End"});
  ASSERT_TRUE(terminal->WaitFor(" " + garden + "/bench  5/5")) << terminal->Screen();
  terminal->Keys({"Home"});
  ASSERT_TRUE(terminal->WaitFor(" " + garden + "  (2 folders, 2 files)  1/5")) << terminal->Screen();
  terminal->Keys({"G"});
  ASSERT_TRUE(terminal->WaitFor("bench  5/5")) << terminal->Screen();
  // A page is longer than these five rows, so the cursor stops at the last one, and a page back
  // stops at the first.
  terminal->Keys({"g", "NPage"});
  ASSERT_TRUE(terminal->WaitFor("bench  5/5")) << terminal->Screen();
  terminal->Keys({"PPage"});
  ASSERT_TRUE(terminal->WaitFor("  1/5")) << terminal->Screen();
  terminal->Keys({"j", "j", "k"});
  // Two down and one up from the root: rows 2, 3 and 2 again, which is Tools.
  ASSERT_TRUE(terminal->WaitFor(garden + "/Tools  ")) << terminal->Screen();
}

TEST_F(BrowseSession, RefreshKeysReadTheOpenFoldersAgain) {
  OpenRoses();
  terminal->Keys({"C-r"});
  // The two are garden and roses. Tools is closed and is not counted.
  ASSERT_TRUE(terminal->WaitFor("Read 2 open folders again")) << terminal->Screen();
  terminal->Keys({"Left", "F5"});
  // Left closes roses first, under the cursor, which leaves the root alone and the notice in the
  // singular.
  ASSERT_TRUE(terminal->WaitFor("Read 1 open folder again")) << terminal->Screen();
}

TEST_F(BrowseSession, AnUnknownTerminalGetsTheTreePrinted) {
  terminal->Keys({"q"});
  ASSERT_EQ(terminal->WaitForExit(), 0);
  terminal->Start("TERM=no-such-terminal");
  ASSERT_EQ(terminal->WaitForExit(), 0) << terminal->Screen();
  // The files are red, white, rake, Acorn and bench, so the print goes through all levels. The
  // root is not among the directories.
  ASSERT_TRUE(terminal->WaitFor("2 directories, 5 files")) << terminal->Screen();
  // The printed text scrolls like the output of any command, so its first lines may have left the
  // screen and are looked for in the history too.
  const std::string everything = terminal->ScreenAndHistory();
  EXPECT_NE(
      everything.find("arborix-browse: the terminal type 'no-such-terminal' is unknown, so the tree is printed\n" +
                      scratch.Path("garden") + "\n"),
      std::string::npos)
      << everything;
}

TEST_F(BrowseSession, HelpAndResize) {
  terminal->Keys({"?"});
  ASSERT_TRUE(terminal->WaitFor("arborix-browse keys")) << terminal->Screen();
  terminal->Keys({"x"});
  ASSERT_TRUE(terminal->WaitFor("\u25B8 roses/")) << terminal->Screen();
  terminal->Resize(60, 12);
  // Redrawn to the new size: the status line is now the eleventh line.
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) {
    // Each round looks for the next line end, so ten rounds give the tenth, and the eleventh line
    // begins one after it. If there are fewer, `at` is `npos` and must not be used: adding 1 to it
    // would wrap round to 0.
    std::size_t at = 0;
    for (int line = 0; line < 10 && at != std::string::npos; ++line) at = s.find('\n', at + 1);
    // At 60 columns the path loses its front and keeps the folder's own name, with an ellipsis for
    // the part left out.
    const std::string status = " \u2026/garden  (";
    return at != std::string::npos && s.compare(at + 1, status.size(), status) == 0;
  })) << terminal->Screen();
  // The keys do not fit in 12 rows: how to go back still shows, on the bottom row.
  terminal->Keys({"?"});
  ASSERT_TRUE(terminal->WaitFor("arborix-browse keys")) << terminal->Screen();
  // The list of keys is cut off, but this line must not be, or the user would not learn how to
  // leave.
  EXPECT_TRUE(terminal->WaitFor("Press any key to go back.")) << terminal->Screen();
  terminal->Keys({"x"});
  ASSERT_TRUE(terminal->WaitFor("\u25B8 roses/")) << terminal->Screen();
}

}  // namespace
