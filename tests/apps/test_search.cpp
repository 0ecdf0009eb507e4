/*
 * Runs the search to its end in timed steps and compares the paths it collected, first on folders
 * on disk and then on a JSON document in memory. Results are reached by an index that follows the
 * order of reading, so the same index gives an entry's path, name and value.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BrowseScratch.h"
#include "KelBrowseJsonDocument.h"
#include "KelBrowseSearch.h"

namespace {

class BrowseSearch : public testing::Test {
 protected:
  void SetUp() override {
    scratch.Folder("top/a/b/c");
    scratch.Folder("top/.hidden");
    scratch.Folder("elsewhere/far");
    scratch.File("top/a/b/c/deep");
    scratch.File("top/a/near");
    scratch.File("top/.hidden/inside");
    scratch.File("top/file");
    // The target is relative to the folder of the link and lies outside the tree searched;
    // following it would add the entry "far" to the paths.
    scratch.Link("top/link", "../elsewhere");
  }
  // Every path the search read, in its order.
  static std::vector<std::string> Walk(KelBrowseSearch& search) {
    // Each call may work for up to 50 milliseconds and returns true while there is more to do, so
    // the loop needs no body.
    while (search.Step(std::chrono::steady_clock::now() + std::chrono::milliseconds(50))) {
    }
    std::vector<std::string> paths;
    for (long i = 0; i < search.Count(); ++i) paths.push_back(search.RelativePath(i));
    return paths;
  }

  BrowseScratch scratch;
};

TEST_F(BrowseSearch, ReadsBreadthFirstWithoutFollowingLinks) {
  KelBrowseSearch search(scratch.Path("top"), false);
  std::vector<std::string> paths = Walk(search);
  EXPECT_TRUE(search.Done());
  EXPECT_FALSE(search.Limited());
  // A level is read whole before the next; within a level the order is the disk's.
  ASSERT_EQ(paths.size(), 7u) << testing::PrintToString(paths);
  // Only the first three paths and the next two are sorted, each level by itself. Sorting the
  // whole list would hide an entry read before its level's turn. The size check above keeps these
  // ranges inside the list.
  std::sort(paths.begin(), paths.begin() + 3);
  std::sort(paths.begin() + 3, paths.begin() + 5);
  EXPECT_EQ(paths, (std::vector<std::string>{"a", "file", "link", "a/b", "a/near", "a/b/c", "a/b/c/deep"}));
  EXPECT_EQ(search.Name(search.Count() - 1), "deep");
}

TEST_F(BrowseSearch, HiddenEntriesWhenAskedFor) {
  KelBrowseSearch search(scratch.Path("top"), true);
  const std::vector<std::string> paths = Walk(search);
  EXPECT_NE(std::find(paths.begin(), paths.end(), ".hidden/inside"), paths.end()) << testing::PrintToString(paths);
  // The seven visible entries, .hidden and the file in it.
  EXPECT_EQ(paths.size(), 9u);
}

TEST_F(BrowseSearch, StopsAtItsLimit) {
  KelBrowseSearch search(scratch.Path("top"), false, 4);
  const std::vector<std::string> paths = Walk(search);
  EXPECT_TRUE(search.Done());
  EXPECT_TRUE(search.Limited());
  // The first level has three entries, so the fourth comes from the second level and may be either
  // of two; hence only the number is checked.
  EXPECT_EQ(paths.size(), 4u);
  EXPECT_EQ(search.Limit(), 4);
}

TEST_F(BrowseSearch, AFolderThatCannotBeReadGivesNothing) {
  KelBrowseSearch gone(scratch.Path("none"), false);
  EXPECT_TRUE(Walk(gone).empty());
  EXPECT_TRUE(gone.Done());
  EXPECT_FALSE(gone.Limited());
}

TEST_F(BrowseSearch, ADocumentIsSearchedInMemoryKeysAndValuesWithItsRanges) {
  std::string text = R"({"a": {"b": {"needle": 1}}, "c": ["x", "a needle"], "big": [)";
  // One element more than a range of 1,000 holds, so the array must split into [0-999] and
  // [1000-1000].
  for (int i = 0; i < 1001; ++i) text += i == 0 ? "0" : ",0";
  scratch.File("doc.json", text + "]}");
  KelBrowseJsonDocument document(scratch.Path("doc.json"));
  ASSERT_EQ(document.Load(), "");
  const struct {
    long limit;
    bool limited;
    std::vector<std::string> first;  // the first paths read
  } cases[] = {
      {KelBrowseSearch::kEntryLimit,
       false,
       {"a", "c", "big", "a/b", "c/[0]", "c/[1]", "big/[0-999]", "big/[1000-1000]", "a/b/needle"}},
      {4, true, {"a", "c", "big", "a/b"}},
  };
  for (const auto& c : cases) {
    KelBrowseSearch search(KelBrowseEntry::NewDocumentRoot("doc", document.Root()), c.limit);
    const std::vector<std::string> paths = Walk(search);
    EXPECT_TRUE(search.Done());
    EXPECT_EQ(search.Limited(), c.limited);
    ASSERT_GE(paths.size(), c.first.size());
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + static_cast<long>(c.first.size())), c.first);
    if (c.limited) continue;
    // Nine paths are listed above, the two ranges among them, and the 1,001 array elements follow.
    EXPECT_EQ(paths.size(), 9u + 1001u);
    // Index 5 is c/[1] in the list above and index 8 is a/b/needle. A string's value keeps its
    // quotes.
    EXPECT_EQ(search.Value(5), "\"a needle\"");
    EXPECT_EQ(search.Value(8), "1");
    EXPECT_EQ(search.Value(0), "") << "an object has no value of its own";
  }
}

}  // namespace
