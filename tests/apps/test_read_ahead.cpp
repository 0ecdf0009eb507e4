#include <gtest/gtest.h>

#include <cerrno>

#include "BrowseScratch.h"
#include "KelBrowseReadAhead.h"

namespace {

class BrowseReadAhead : public testing::Test {
 protected:
  void SetUp() override {
    scratch.Folder("top/b/deep");
    scratch.Folder("top/a");
    scratch.Folder("top/.hidden");
    scratch.File("top/file");
    scratch.File("top/b/deep/leaf");
  }
  std::string Top() const { return scratch.Path("top"); }

  BrowseScratch scratch;
};

// The folders come in the order a depth-first walk asks for them, each as a reading of its own
// would find it, down to the depth asked for.
TEST_F(BrowseReadAhead, HandsOverTheFoldersInTheWalksOrder) {
  const struct {
    int levels;
    bool showHidden;
    std::vector<std::string> order;  // below the root, "" for the root itself
  } cases[] = {
      {-1, false, {"", "/a", "/b", "/b/deep"}},
      {-1, true, {"", "/.hidden", "/a", "/b", "/b/deep"}},
      {1, false, {""}},
      {2, false, {"", "/a", "/b"}},
  };
  for (const auto& c : cases) {
    KelBrowseReadAhead ahead(Top(), c.showHidden, KelBrowseEntry::FoldersFirst, c.levels);
    for (const std::string& folder : c.order) {
      KelBrowseListing listing;
      ASSERT_TRUE(ahead.Take(Top() + folder, listing)) << c.levels << " " << folder;
      const KelBrowseListing read = KelBrowseListing::Read(Top() + folder, c.showHidden, KelBrowseEntry::FoldersFirst);
      ASSERT_EQ(listing.items.size(), read.items.size()) << folder;
      for (std::size_t i = 0; i < read.items.size(); ++i)
        EXPECT_EQ(listing.items[i].name, read.items[i].name) << folder;
    }
    KelBrowseListing past;
    EXPECT_FALSE(ahead.Take(Top() + "/b/deep/leaf", past)) << "nothing more was read for " << c.levels;
  }
}

// A path that is not the next one read ahead stops the reader: the walk reads for itself.
TEST_F(BrowseReadAhead, AnotherPathStopsTheReader) {
  KelBrowseReadAhead ahead(Top(), false, KelBrowseEntry::FoldersFirst, -1);
  KelBrowseListing listing;
  ASSERT_TRUE(ahead.Take(Top(), listing));
  EXPECT_FALSE(ahead.Take(Top() + "/b", listing));  // "/a" comes first
  EXPECT_FALSE(ahead.Take(Top() + "/a", listing));
}

// A reader held up by a full queue lets go when the walk ends early.
TEST_F(BrowseReadAhead, EndsWhileFarAhead) {
  for (std::size_t i = 0; i < 2 * KelBrowseReadAhead::kAhead; ++i) scratch.Folder("wide/d" + std::to_string(1000 + i));
  KelBrowseReadAhead ahead(scratch.Path("wide"), false, KelBrowseEntry::FoldersFirst, -1);
  KelBrowseListing listing;
  ASSERT_TRUE(ahead.Take(scratch.Path("wide"), listing));
  EXPECT_EQ(listing.items.size(), 2 * KelBrowseReadAhead::kAhead);
}

TEST_F(BrowseReadAhead, AnUnreadableFolderComesWithItsError) {
  KelBrowseReadAhead ahead(scratch.Path("none"), false, KelBrowseEntry::FoldersFirst, -1);
  KelBrowseListing listing;
  ASSERT_TRUE(ahead.Take(scratch.Path("none"), listing));
  EXPECT_EQ(listing.error, ENOENT);
  EXPECT_TRUE(listing.items.empty());
}

}  // namespace
