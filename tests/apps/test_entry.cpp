/*
 * Checks the tree of directory entries against real folders in a scratch directory: order, hidden
 * names, links, rescans and the answers given through the navigation interfaces. Children yields
 * the entries of a directory, and Rescan compares them with the disk while keeping the objects of
 * those that stay. A test takes a _var reference where an entry must outlive its place in the
 * tree, and a raw pointer where the tree keeps it alive. After each test the fixture demands that
 * no counted object is left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BrowseScratch.h"
#include "KelBrowseEntry.h"
#include "KelINavigateObject2.h"
#include "KelMetaClass.h"

namespace {

// Keeps the order in which Children gives the entries, so that one comparison checks both order
// and content.
std::vector<std::string> Names(KelBrowseEntry& directory) {
  std::vector<std::string> names;
  for (const KelBrowseEntry_var& child : directory.Children()) names.push_back(child->RawName());
  return names;
}

class BrowseEntry : public testing::Test {
 protected:
  // Runs after the body of the test has returned and its local references are gone, so an object
  // still alive here was leaked.
  void TearDown() override {
    scratch.reset();
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }
  // Held by pointer so that TearDown can destroy it before it looks for live objects.
  std::unique_ptr<BrowseScratch> scratch = std::make_unique<BrowseScratch>();
};

TEST_F(BrowseEntry, ChildrenAreDirectoriesFirstThenByName) {
  scratch->Folder("b-dir");
  scratch->Folder("A-dir");
  scratch->File("a-file");
  scratch->File("B-file");
  scratch->File(".hidden");
  scratch->Link("c-link", "b-dir");
  KelBrowseEntry_var root = KelBrowseEntry::NewRoot(scratch->Root(), false);
  // Within each group names sort by byte, so upper case comes before lower: B-file before a-file.
  // The link stands among the files although it points to a folder.
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"A-dir", "b-dir", "B-file", "a-file", "c-link"}));
  KelBrowseEntry_var all = KelBrowseEntry::NewRoot(scratch->Root(), true);
  EXPECT_EQ(Names(*all), (std::vector<std::string>{"A-dir", "b-dir", ".hidden", "B-file", "a-file", "c-link"}));
  KelBrowseEntry* link = root->FindChild("c-link");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetKind(), KelBrowseEntry::Symlink);
  EXPECT_EQ(link->LinkTarget(), "b-dir");
  EXPECT_TRUE(link->Children().empty());  // never followed
  EXPECT_EQ(root->FindChild("A-dir")->Path(), scratch->Path("A-dir"));
}

TEST_F(BrowseEntry, AnswersTheNavigationInterfaces) {
  scratch->Folder("full/inner");
  scratch->Folder("empty");
  scratch->Folder("only-hidden");
  scratch->File("only-hidden/.dot");
  // Byte 1 is legal in a file name; the navigation interface must give it out escaped, as the four
  // characters \x01.
  scratch->File("file\x01");
  KelBrowseEntry_var root = KelBrowseEntry::NewRoot(scratch->Root(), false);
  KelINavigateObject_var navigate(root.get());
  ASSERT_NE(navigate, nullptr);
  // The caller owns the returned list, hence the unique_ptr. These lists count from 1, which is
  // why the expected row is i - 1.
  std::unique_ptr<KelListValKelBaseUnknown_var> children(navigate->GetChildren());
  ASSERT_EQ(children->Size(), 4);
  struct Expected {
    std::string identifier;
    unsigned char hasChildren;
  };
  // only-hidden answers 0 because the root was made without hidden names, and .dot is all it
  // holds. An answer of 1 would offer to open a folder that then shows nothing.
  const Expected expected[] = {{"empty", 0}, {"full", 1}, {"only-hidden", 0}, {"file\\x01", 0}};
  for (int i = 1; i <= children->Size(); ++i) {
    KelINavigateObject_var child((*children)[i].get());
    std::unique_ptr<KelListValKelUnicodeString> identifiers(child->GetIdentifiers());
    ASSERT_EQ(identifiers->Size(), 1);
    EXPECT_EQ((*identifiers)[1].Str(), expected[i - 1].identifier);
    KelINavigateObject2_var has((*children)[i].get());
    ASSERT_NE(has, nullptr);
    // 255 is neither of the two answers, so a call that leaves the variable unwritten is noticed.
    unsigned char answer = 255;
    EXPECT_EQ(has->HasChildren(answer), S_OK);
    EXPECT_EQ(answer, expected[i - 1].hasChildren) << expected[i - 1].identifier;
  }
  // Asking whether a directory has children does not read all of it.
  EXPECT_FALSE(root->FindChild("full")->IsScanned());
}

// Looking into every subfolder of a large folder would be slow, so after kExactPeeks of them
// HasChildren answers 1 without looking. With two folders more than that, all empty, the last two
// answer 1 and the others 0.
TEST_F(BrowseEntry, PeeksIntoAFoldersFirstSubFoldersOnly) {
  const int folders = KelBrowseEntry::kExactPeeks + 2;
  // Starting at 100000 gives the names equal length, so sorting by name keeps their numeric order
  // and the last two made are the ones past the limit.
  for (int i = 0; i < folders; ++i) scratch->Folder("many/" + std::to_string(100000 + i));
  KelBrowseEntry_var root = KelBrowseEntry::NewRoot(scratch->Path("many"), false);
  const auto answers = [&root] {
    std::vector<int> seen;
    for (const KelBrowseEntry_var& child : root->Children()) {
      // Starts from a value that is no valid answer, and anew for each child, so that no answer is
      // carried over from the one before.
      unsigned char answer = 255;
      EXPECT_EQ(child->HasChildren(answer), S_OK);
      seen.push_back(answer);
    }
    return seen;
  };
  std::vector<int> expected(static_cast<std::size_t>(folders), 0);    // every folder is empty...
  expected[expected.size() - 2] = expected[expected.size() - 1] = 1;  // ...the last two are not peeked into
  EXPECT_EQ(answers(), expected);
  root->Rescan();  // read again: the peeks start over
  EXPECT_EQ(answers(), expected);
  KelBrowseEntry* last = root->Children().back().get();
  last->Children();  // once read, its answer is exact
  unsigned char answer = 255;
  last->HasChildren(answer);
  EXPECT_EQ(answer, 0);
}

TEST_F(BrowseEntry, RescanKeepsTheObjectsOfEntriesThatStay) {
  scratch->File("keep");
  scratch->File("goes");
  scratch->Folder("turns");
  KelBrowseEntry_var root = KelBrowseEntry::NewRoot(scratch->Root(), false);
  // Reads the list once, so that the rescan has something to compare the disk with.
  root->Children();
  KelBrowseEntry_var keep(root->FindChild("keep"));
  // This reference keeps the removed entry alive; with a raw pointer the question for its father
  // at the end would touch a destroyed object.
  KelBrowseEntry_var goes(root->FindChild("goes"));
  EXPECT_FALSE(root->Rescan());  // nothing changed
  scratch->Remove("goes");
  scratch->Remove("turns");
  scratch->File("turns");  // same name, other kind: a new entry
  scratch->File("new");
  EXPECT_TRUE(root->Rescan());
  EXPECT_EQ(Names(*root), (std::vector<std::string>{"keep", "new", "turns"}));
  // Comparing addresses shows that the entry is the same object, not a new one of the same name.
  // Nodes and references that point to it stay valid over a rescan.
  EXPECT_EQ(root->FindChild("keep"), keep.get());
  EXPECT_EQ(root->FindChild("turns")->GetKind(), KelBrowseEntry::File);
  EXPECT_EQ(goes->Father(), nullptr);  // gone from the tree: it no longer reaches its old father
}

TEST_F(BrowseEntry, AChildOutlivingItsFatherKnowsNoFather) {
  scratch->Folder("a");
  KelBrowseEntry_var child;
  {
    // The end of this block drops the only reference to the root, while child still holds the
    // entry below it.
    KelBrowseEntry_var root = KelBrowseEntry::NewRoot(scratch->Root(), false);
    child = KelBrowseEntry_var(root->FindChild("a") ? root->FindChild("a") : root->Children()[0].get());
  }
  EXPECT_EQ(child->Father(), nullptr);
  // Without a father there is nothing to be relative to, so the path is empty, as it is for a
  // root.
  EXPECT_EQ(child->RelativePath(), "");
}

TEST_F(BrowseEntry, RelativeAndFullPaths) {
  scratch->Folder("one/two");
  // The root is given with a slash at its end, which must not double the one before one/two.
  KelBrowseEntry_var root = KelBrowseEntry::NewRoot(scratch->Root() + "/", false);
  KelBrowseEntry* two = root->Children()[0]->Children()[0].get();
  EXPECT_EQ(two->RelativePath(), "one/two");
  EXPECT_EQ(two->Path(), scratch->Path("one/two"));
  EXPECT_EQ(root->RelativePath(), "");
}

TEST_F(BrowseEntry, AVanishedDirectoryHasNoChildren) {
  scratch->Folder("d/x");
  KelBrowseEntry_var root = KelBrowseEntry::NewRoot(scratch->Root(), false);
  KelBrowseEntry_var d(root->Children()[0].get());
  // Reading the child x first gives the rescan something to lose, which is why it reports a
  // change.
  EXPECT_EQ(d->Children().size(), 1u);
  scratch->Remove("d");
  EXPECT_TRUE(d->Rescan());
  EXPECT_TRUE(d->Children().empty());
  // A failed read leaves an empty list, and this text is what tells it apart from a folder that is
  // really empty.
  EXPECT_EQ(d->ReadError(), "No such file or directory");
}

}  // namespace
