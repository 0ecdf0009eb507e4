/*
 * Checks which folders a browse tree opens and shuts, and where its cursor goes, mostly by
 * printing the tree and comparing the whole text, totals included. The fixture lays out one small
 * folder tree on disk, and a test builds its KelBrowseTree over a new root entry, then changes it
 * through calls such as Toggle, Restore, Reveal and Refresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "BrowseScratch.h"
#include "KelBrowsePrinter.h"
#include "KelBrowseTree.h"

namespace {

class BrowseTree : public testing::Test {
 protected:
  void SetUp() override {
    scratch.Folder("top/a/b");
    scratch.Folder("top/c");
    scratch.File("top/a/b/deep");
    scratch.File("top/a/inside");
    scratch.File("top/file");
  }
  KelBrowseEntry_var Root() const { return KelBrowseEntry::NewRoot(scratch.Path("top"), false); }
  std::string Top() const { return scratch.Path("top") + "\n"; }
  static std::string Printed(const KelBrowseTree& tree) {
    std::ostringstream out;
    KelBrowsePrinter(out, false).Print(tree);
    return out.str();
  }

  BrowseScratch scratch;
};

// The root counts as the first level: 1 lists its children with a and c shut, 2 opens those as
// well, and -1 sets no limit. The totals cover just what is listed, so deep is counted in the last
// case alone, where 2 files become 3.
TEST_F(BrowseTree, OpensAsManyLevelsAsAsked) {
  const struct {
    int levels;
    std::string below;  // the printed lines below the root
  } cases[] = {
      {1, "|-- a/\n|-- c/\n`-- file\n\n2 directories, 1 file\n"},
      {2, "|-- a/\n|   |-- b/\n|   `-- inside\n|-- c/\n`-- file\n\n3 directories, 2 files\n"},
      {-1, "|-- a/\n|   |-- b/\n|   |   `-- deep\n|   `-- inside\n|-- c/\n`-- file\n\n3 directories, 3 files\n"},
  };
  for (const auto& c : cases) {
    const KelBrowseTree tree(Root(), c.levels);
    EXPECT_EQ(Printed(tree), Top() + c.below) << "levels " << c.levels;
  }
}

TEST_F(BrowseTree, LaterExpansionsOpenOneLevelEach) {
  KelBrowseTree tree(Root());
  tree.Toggle(tree.Find("a"));
  EXPECT_EQ(Printed(tree), Top() + "|-- a/\n|   |-- b/\n|   `-- inside\n|-- c/\n`-- file\n\n3 directories, 2 files\n");
  tree.Toggle(tree.Find("a/b"));
  EXPECT_EQ(
      Printed(tree),
      Top() + "|-- a/\n|   |-- b/\n|   |   `-- deep\n|   `-- inside\n|-- c/\n`-- file\n\n3 directories, 3 files\n");
}

// The saved list replaces the default opening of the root: without "." nothing below the root
// shows. Saved names that are gone or belong to a file are passed over.
TEST_F(BrowseTree, RestoreOpensTheSavedFoldersOnly) {
  const struct {
    std::vector<std::string> saved;
    std::string below;  // the printed lines below the root
  } cases[] = {
      {{".", "a", "a/b"},
       "|-- a/\n|   |-- b/\n|   |   `-- deep\n|   `-- inside\n|-- c/\n`-- file\n\n3 directories, 3 files\n"},
      {{".", "a/b", "gone", "file"}, "|-- a/\n|-- c/\n`-- file\n\n2 directories, 1 file\n"},  // b's father shut
      {{"a"}, "\n0 directories, 0 files\n"},                                                  // the root was saved shut
  };
  for (const auto& c : cases) {
    KelBrowseTree tree(Root());
    tree.Restore(c.saved);
    EXPECT_EQ(Printed(tree), Top() + c.below) << testing::PrintToString(c.saved);
  }
}

TEST_F(BrowseTree, ThePrinterShowsTheViewNotTheDisk) {
  KelBrowseTree tree(Root());
  scratch.File("top/c/new");
  scratch.Remove("top/file");
  EXPECT_EQ(Printed(tree), Top() + "|-- a/\n|-- c/\n`-- file\n\n2 directories, 1 file\n");
  tree.Toggle(tree.Find("c"));
  // Reading the root again drops file, which makes c the last entry: c gets the corner, and new is
  // indented with blanks instead of a bar.
  EXPECT_TRUE(tree.Refresh({&tree.Root()}));
  EXPECT_EQ(Printed(tree), Top() + "|-- a/\n`-- c/\n    `-- new\n\n2 directories, 1 file\n");
}

TEST_F(BrowseTree, RevealOpensTheFoldersAboveAndCloseShutsThemAgain) {
  const std::string shut = Top() + "|-- a/\n|-- c/\n`-- file\n\n2 directories, 1 file\n";
  const std::string revealed =
      Top() + "|-- a/\n|   |-- b/\n|   |   `-- deep\n|   `-- inside\n|-- c/\n`-- file\n\n3 directories, 3 files\n";
  KelBrowseTree tree(Root());
  std::vector<KelBaseUnknown_var> opened;
  // The four paths open two folders: a/b/deep needs a and b, a/inside needs a again, which is
  // listed once, file needs none, and a/gone/x leads nowhere below a.
  tree.Reveal({"a/b/deep", "a/inside", "file", "a/gone/x"}, opened);
  EXPECT_EQ(Printed(tree), revealed);
  EXPECT_EQ(opened.size(), 2u);  // a and b: the root was open
  // Close takes a null node to mean that no folder is kept open, so a failed Find must stop the
  // test here.
  ASSERT_NE(tree.Find("a/b/deep"), nullptr);
  // Closing keeps the folders above the node kept...
  tree.Close(opened, tree.Find("a/b/deep"));
  EXPECT_EQ(Printed(tree), revealed);
  // ...else they close, the deepest first.
  tree.Close(opened, nullptr);
  EXPECT_EQ(Printed(tree), shut);
  // A shut root opens too.
  tree.Toggle(tree.RootNode());
  opened.clear();
  tree.Reveal({"c"}, opened);
  EXPECT_EQ(Printed(tree), shut);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(BrowseTree, TheCursorGoesToTheNearestEntryLeftWhenItsFoldersGo) {
  const struct {
    const char* removed;
    const char* cursor;  // where the cursor goes from a/b/deep
  } cases[] = {
      {"top/a/b/deep", "a/b"},  // the entry itself: its folder, now empty
      {"top/a/b", "a/inside"},  // its folder: the sibling at its place
      {"top/a", "c"},           // the folder above that too
  };
  for (const auto& c : cases) {
    // Puts back what the case before removed, so that each case starts from the full layout.
    SetUp();
    KelBrowseTree tree(Root(), -1);
    tree.SetCurrent(tree.Find("a/b/deep"));
    scratch.Remove(c.removed);
    // The list can hold folders already gone from disk: with top/a removed, b is handed over
    // before a, and the cursor still has to end on c, which takes a's place.
    std::vector<KelBrowseEntry*> folders = tree.ExpandedDirectories();
    std::reverse(folders.begin(), folders.end());  // the deepest first, as the watcher may
    EXPECT_TRUE(tree.Refresh(folders)) << c.removed;
    const KelBrowseEntry* current = KelBrowseTree::EntryOf(tree.Current());
    ASSERT_NE(current, nullptr) << c.removed;
    EXPECT_EQ(current->RelativePath(), c.cursor) << c.removed;
  }
}

}  // namespace
