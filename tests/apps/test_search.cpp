#include <gtest/gtest.h>

#include <algorithm>

#include "BrowseScratch.h"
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
    scratch.Link("top/link", "../elsewhere");
  }
  // Every path the search read, in its order.
  static std::vector<std::string> Walk(KelBrowseSearch& search) {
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
  std::sort(paths.begin(), paths.begin() + 3);
  std::sort(paths.begin() + 3, paths.begin() + 5);
  EXPECT_EQ(paths, (std::vector<std::string>{"a", "file", "link", "a/b", "a/near", "a/b/c", "a/b/c/deep"}));
  EXPECT_EQ(search.Name(search.Count() - 1), "deep");
}

TEST_F(BrowseSearch, HiddenEntriesWhenAskedFor) {
  KelBrowseSearch search(scratch.Path("top"), true);
  const std::vector<std::string> paths = Walk(search);
  EXPECT_NE(std::find(paths.begin(), paths.end(), ".hidden/inside"), paths.end()) << testing::PrintToString(paths);
  EXPECT_EQ(paths.size(), 9u);
}

TEST_F(BrowseSearch, StopsAtItsLimit) {
  KelBrowseSearch search(scratch.Path("top"), false, 4);
  const std::vector<std::string> paths = Walk(search);
  EXPECT_TRUE(search.Done());
  EXPECT_TRUE(search.Limited());
  EXPECT_EQ(paths.size(), 4u);
  EXPECT_EQ(search.Limit(), 4);
}

TEST_F(BrowseSearch, AFolderThatCannotBeReadGivesNothing) {
  KelBrowseSearch gone(scratch.Path("none"), false);
  EXPECT_TRUE(Walk(gone).empty());
  EXPECT_TRUE(gone.Done());
  EXPECT_FALSE(gone.Limited());
}

}  // namespace
