// arborix-browse in a real terminal (tmux): what a user sees after each key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "BrowseScratch.h"
#include "BrowseTerminal.h"

namespace {

bool StartsWithMark(const std::string& line) { return line.rfind("\u25CF", 0) == 0; }

class BrowseSession : public testing::Test {
 protected:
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
    terminal = std::make_unique<BrowseTerminal>(scratch.Path("garden"), scratch.Path("settings"));
    terminal->Start();
    ASSERT_TRUE(terminal->WaitFor("\u25B8 roses/")) << terminal->Screen();
  }
  void TearDown() override {
    if (!terminal) return;
    terminal->Keys({"q"});
    EXPECT_EQ(terminal->WaitForExit(), 0) << terminal->Screen();
  }
  // From the top, onto the folder "roses", expanded.
  void OpenRoses() {
    terminal->Keys({"g", "Down", "Down", "Right"});
    ASSERT_TRUE(terminal->WaitFor("\u25BE roses/")) << terminal->Screen();
  }

  BrowseScratch scratch;
  std::unique_ptr<BrowseTerminal> terminal;
};

TEST_F(BrowseSession, OpensTheFolderOneLevelDeep) {
  const std::string screen = terminal->Screen();
  EXPECT_NE(screen.find("\u25BE " + scratch.Path("garden")), std::string::npos) << screen;
  EXPECT_NE(screen.find("\u25B8 Tools/"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Acorn"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("red"), std::string::npos) << screen;
  EXPECT_LT(screen.find("Tools/"), screen.find("roses/"));
  EXPECT_LT(screen.find("roses/"), screen.find("Acorn"));
  // The status line: where the user is, what the folder holds, and how to learn the keys.
  const std::string status = terminal->LineWith(scratch.Path("garden") + "  (");
  EXPECT_NE(status.find("(2 folders, 2 files)  1/5"), std::string::npos) << screen;
  EXPECT_NE(status.find("? keys"), std::string::npos) << screen;
}

TEST_F(BrowseSession, ExpandCollapseAndMoveToTheFather) {
  OpenRoses();
  ASSERT_TRUE(terminal->WaitFor("        red"));
  terminal->Keys({"Left"});  // collapses
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) { return s.find("red") == std::string::npos; }))
      << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25B8 roses/"), std::string::npos);
  terminal->Keys({"l", "l"});  // opens again, then onto its first entry
  ASSERT_TRUE(terminal->WaitFor("garden/roses/red  ")) << terminal->Screen();
  terminal->Keys({"h"});  // back to its father
  ASSERT_TRUE(terminal->WaitFor("        red"));
  terminal->Keys({"h"});  // on the father: collapses it
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) { return s.find("red") == std::string::npos; }))
      << terminal->Screen();
}

TEST_F(BrowseSession, RightOnAnOpenEmptyFolderStaysThere) {
  scratch.Folder("garden/Tools/empty");
  terminal->Keys({"g", "Down", "Right"});
  ASSERT_TRUE(terminal->WaitFor("\u25BE Tools/")) << terminal->Screen();
  EXPECT_TRUE(terminal->WaitFor("garden/Tools  (1 folder, 1 file)")) << terminal->Screen();
  terminal->Keys({"Down", "Right"});  // onto "empty", which opens with nothing inside
  ASSERT_TRUE(terminal->WaitFor("garden/Tools/empty  (0 folders, 0 files)")) << terminal->Screen();
  terminal->Keys({"Right"});
  terminal->Keys({"F5"});  // a key after, so that the screen below is the one after Right
  ASSERT_TRUE(terminal->WaitFor("Read ")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("garden/Tools/empty  (0 folders, 0 files)"), std::string::npos)
      << terminal->Screen();
}

TEST_F(BrowseSession, SpaceSelectsOneEntry) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("red")); }))
      << terminal->Screen();
  terminal->Keys({"Down", "Space"});
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("white")); }))
      << terminal->Screen();
  EXPECT_FALSE(StartsWithMark(terminal->LineWith("red"))) << terminal->Screen();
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
    ASSERT_TRUE(terminal->WaitFor(std::string("/") + c.typed)) << terminal->Screen();
    terminal->Keys(c.keys);
    // The keys and the help shown and left: the screen below is the one after the keys.
    terminal->Keys({"?"});
    ASSERT_TRUE(terminal->WaitFor("arborix-browse keys")) << c.typed << "\n" << terminal->Screen();
    terminal->Keys({"x"});
    ASSERT_TRUE(terminal->WaitFor("? keys")) << c.typed << "\n" << terminal->Screen();
    EXPECT_EQ(terminal->Screen().find("No match") != std::string::npos, c.noticed) << c.typed << "\n"
                                                                                   << terminal->Screen();
    terminal->Keys({"Escape", "Home"});
  }
}

TEST_F(BrowseSession, FilterAsYouTypeThenNextMatch) {
  OpenRoses();
  terminal->Keys({"/"});
  terminal->Type("wh");
  // "w" alone already hides Acorn: wait for the whole text to be in the prompt.
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) {
    return s.find("/wh") != std::string::npos && s.find("white") != std::string::npos &&
           s.find("Acorn") == std::string::npos;
  })) << terminal->Screen();
  const std::string filtered = terminal->Screen();
  EXPECT_NE(filtered.find("roses/"), std::string::npos) << "a match keeps the folders above it";
  EXPECT_EQ(filtered.find("red"), std::string::npos);
  terminal->Keys({"Enter"});
  ASSERT_TRUE(terminal->WaitFor("filter: wh")) << terminal->Screen();
  terminal->Keys({"Escape"});
  ASSERT_TRUE(terminal->WaitFor("Acorn")) << terminal->Screen();
  // Letters match in either case.
  terminal->Keys({"/"});
  terminal->Type("aCO");
  ASSERT_TRUE(terminal->WaitUntil([](const std::string& s) {
    return s.find("/aCO") != std::string::npos && s.find("Acorn") != std::string::npos &&
           s.find("white") == std::string::npos;
  })) << terminal->Screen();
  terminal->Keys({"Escape"});
  ASSERT_TRUE(terminal->WaitFor("white")) << terminal->Screen();
  // n and N go to the next and previous match; the status line names the entry.
  terminal->Keys({"/"});
  terminal->Type("e");  // garden, roses, red, white, bench
  terminal->Keys({"Enter", "g", "n"});
  ASSERT_TRUE(terminal->WaitFor("garden/roses  (")) << terminal->Screen();
  terminal->Keys({"n", "n"});
  ASSERT_TRUE(terminal->WaitFor("garden/roses/white  ")) << terminal->Screen();
  terminal->Keys({"N"});
  ASSERT_TRUE(terminal->WaitFor("garden/roses/red  ")) << terminal->Screen();
}

TEST_F(BrowseSession, ANewFileAppearsAndExpansionAndSelectionStay) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("red")); }));
  scratch.File("garden/roses/pink");
  ASSERT_TRUE(terminal->WaitFor("        pink", 3000)) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE roses/"), std::string::npos) << terminal->Screen();
  EXPECT_TRUE(StartsWithMark(terminal->LineWith("red"))) << terminal->Screen();
  const std::string screen = terminal->Screen();
  EXPECT_LT(screen.find("pink"), screen.find("red"));
}

TEST_F(BrowseSession, ARenamedFileMovesAndTheRestStays) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("red")); }));
  ASSERT_EQ(std::rename(scratch.Path("garden/roses/white").c_str(), scratch.Path("garden/roses/amber").c_str()), 0);
  ASSERT_TRUE(terminal->WaitUntil(
      [](const std::string& s) {
        return s.find("white") == std::string::npos && s.find("        amber") != std::string::npos;
      },
      3000))
      << terminal->Screen();
  const std::string screen = terminal->Screen();
  EXPECT_LT(screen.find("amber"), screen.find("red"));
  EXPECT_TRUE(StartsWithMark(terminal->LineWith("red"))) << screen;
  EXPECT_NE(screen.find("\u25BE roses/"), std::string::npos) << screen;
}

TEST_F(BrowseSession, TheSelectedFileRemovedSelectsItsSibling) {
  OpenRoses();
  terminal->Keys({"Down", "Space"});
  ASSERT_TRUE(terminal->WaitUntil([this](const std::string&) { return StartsWithMark(terminal->LineWith("red")); }));
  scratch.Remove("garden/roses/red");
  ASSERT_TRUE(terminal->WaitUntil(
      [this](const std::string& s) {
        return s.find("red") == std::string::npos && StartsWithMark(terminal->LineWith("white"));
      },
      3000))
      << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE roses/"), std::string::npos);
}

TEST_F(BrowseSession, ARestartReopensTheTree) {
  OpenRoses();
  terminal->Keys({"g", "Down", "Right"});  // Tools
  ASSERT_TRUE(terminal->WaitFor("\u25BE Tools/")) << terminal->Screen();
  terminal->Keys({"q"});
  ASSERT_EQ(terminal->WaitForExit(), 0);
  terminal->Start();
  ASSERT_TRUE(terminal->WaitFor("\u25BE roses/")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE Tools/"), std::string::npos) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("rake"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, ClosingTheTerminalKeepsTheTreeToo) {
  OpenRoses();
  terminal->Close();  // the terminal goes: the program hears it hang up
  ASSERT_EQ(terminal->WaitForExit(), 0);
  terminal->Start();
  ASSERT_TRUE(terminal->WaitFor("\u25BE roses/")) << terminal->Screen();
}

// A bad line elsewhere in the settings file costs that line only: the saved tree comes back.
TEST_F(BrowseSession, ABadLineInTheSettingsFileKeepsTheSavedTreeWithANotice) {
  OpenRoses();
  terminal->Keys({"q"});
  ASSERT_EQ(terminal->WaitForExit(), 0);
  std::ofstream(scratch.Path("settings/arborix-browse.settings"), std::ios::app) << "not a settings line\n";
  terminal->Start();
  ASSERT_TRUE(terminal->WaitFor("Unreadable lines in")) << terminal->Screen();
  EXPECT_NE(terminal->Screen().find("\u25BE roses/"), std::string::npos) << terminal->Screen();
}

TEST_F(BrowseSession, AnUnreadableFolderShowsWhyAndTheRestWorks) {
  terminal->Keys({"q"});
  ASSERT_EQ(terminal->WaitForExit(), 0);
  scratch.Folder("garden/locked/inside");
  scratch.Folder("garden/locked", 0);
  terminal->Start("", true);
  ASSERT_TRUE(terminal->WaitFor("locked/  [cannot read: Permission denied]")) << terminal->Screen();
  terminal->Keys({"g", "Down", "Down", "Right"});  // onto "locked" (after Tools): it says why it stays shut
  ASSERT_TRUE(terminal->WaitFor("locked: cannot read: Permission denied")) << terminal->Screen();
  EXPECT_EQ(terminal->Screen().find("inside"), std::string::npos);
  terminal->Keys({"Down", "Right"});  // roses opens as ever
  ASSERT_TRUE(terminal->WaitFor("        red")) << terminal->Screen();
}

TEST_F(BrowseSession, NamesAreShownEscaped) {
  scratch.File("garden/\x1B[7mevil\a");
  terminal->Keys({"F5"});
  ASSERT_TRUE(terminal->WaitFor("\\x1B[7mevil\\a")) << terminal->Screen();
}

TEST_F(BrowseSession, StarExpandsTheWholeSubTree) {
  scratch.Folder("garden/Tools/box/nails");
  scratch.File("garden/Tools/box/nails/short");
  terminal->Keys({"g", "*"});
  ASSERT_TRUE(terminal->WaitFor("Expanded ")) << terminal->Screen();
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
  terminal->Keys({"g", "NPage"});
  ASSERT_TRUE(terminal->WaitFor("bench  5/5")) << terminal->Screen();
  terminal->Keys({"PPage"});
  ASSERT_TRUE(terminal->WaitFor("  1/5")) << terminal->Screen();
  terminal->Keys({"j", "j", "k"});
  ASSERT_TRUE(terminal->WaitFor(garden + "/Tools  ")) << terminal->Screen();
}

TEST_F(BrowseSession, RefreshKeysReadTheOpenFoldersAgain) {
  OpenRoses();
  terminal->Keys({"C-r"});
  ASSERT_TRUE(terminal->WaitFor("Read 2 open folders again")) << terminal->Screen();
  terminal->Keys({"Left", "F5"});
  ASSERT_TRUE(terminal->WaitFor("Read 1 open folder again")) << terminal->Screen();
}

TEST_F(BrowseSession, AnUnknownTerminalGetsTheTreePrinted) {
  terminal->Keys({"q"});
  ASSERT_EQ(terminal->WaitForExit(), 0);
  terminal->Start("TERM=no-such-terminal");
  ASSERT_EQ(terminal->WaitForExit(), 0) << terminal->Screen();
  ASSERT_TRUE(terminal->WaitFor("2 directories, 5 files")) << terminal->Screen();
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
    std::size_t at = 0;
    for (int line = 0; line < 10 && at != std::string::npos; ++line) at = s.find('\n', at + 1);
    return at != std::string::npos && s.compare(at + 1, 7, " /tmp/a") == 0;
  })) << terminal->Screen();
  // The keys do not fit in 12 rows: how to go back still shows, on the bottom row.
  terminal->Keys({"?"});
  ASSERT_TRUE(terminal->WaitFor("arborix-browse keys")) << terminal->Screen();
  EXPECT_TRUE(terminal->WaitFor("Press any key to go back.")) << terminal->Screen();
  terminal->Keys({"x"});
  ASSERT_TRUE(terminal->WaitFor("\u25B8 roses/")) << terminal->Screen();
}

}  // namespace
