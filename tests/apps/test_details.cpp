/*
 * Checks the columns that describe an entry: permissions, size, and the whole line that Of builds
 * for a path. The first two are checked with plain numbers, the last with a real file of known
 * size and mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "BrowseScratch.h"
#include "KelBrowseDetails.h"

namespace {

// The set-id and sticky bits share the execute places: lower case if execute is set too, upper
// case if not. So 04755 shows s for the owner, 02644 shows S for the group and 01770 ends in T.
TEST(BrowseDetails, PermissionsAsLsWritesThem) {
  const std::pair<mode_t, const char*> cases[] = {
      {S_IFDIR | 0755, "drwxr-xr-x"},  {S_IFREG | 0644, "-rw-r--r--"},  {S_IFLNK | 0777, "lrwxrwxrwx"},
      {S_IFREG | 04755, "-rwsr-xr-x"}, {S_IFREG | 02644, "-rw-r-Sr--"}, {S_IFDIR | 01777, "drwxrwxrwt"},
      {S_IFDIR | 01770, "drwxrwx--T"}, {S_IFIFO | 0600, "prw-------"},  {S_IFSOCK | 0755, "srwxr-xr-x"},
      {S_IFCHR | 0620, "crw--w----"},  {S_IFBLK | 0660, "brw-rw----"},  {S_IFREG, "----------"},
  };
  for (const auto& [mode, text] : cases) EXPECT_EQ(KelBrowseDetails::Permissions(mode), text) << std::oct << mode;
}

// The unit changes at 1000 rather than 1024, which keeps numbers to three digits: 1000 / 1024 is
// 0.98 and shows as 1.0K.
TEST(BrowseDetails, SizesReadAtAGlance) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1.0K"},
      {1536, "1.5K"},
      {10 * 1024, "10K"},
      {1023 * 1024, "1.0M"},
      {5LL << 30, "5.0G"},
      {-1, "0"},
      {999LL * 1024, "999K"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(KelBrowseDetails::Size(bytes), text) << bytes;
}

TEST(BrowseDetails, TheColumnsOfAnEntry) {
  BrowseScratch scratch;
  scratch.File("file", std::string(2048, 'x'));
  // An explicit chmod makes the mode independent of the umask the tests run under.
  chmod(scratch.Path("file").c_str(), 0640);
  const std::string columns = KelBrowseDetails::Of(scratch.Path("file"));
  // Ten characters of permissions and seven for the right-aligned size make 17.
  EXPECT_EQ(columns.substr(0, 17), "-rw-r-----   2.0K") << columns;
  EXPECT_EQ(columns.size(), 34u) << columns;
  EXPECT_EQ(KelBrowseDetails::Of(scratch.Path("none")), "?               ? ?               ");
  // An unreadable entry fills the same width, which keeps a listing aligned.
  EXPECT_EQ(KelBrowseDetails::Of(scratch.Path("none")).size(), columns.size());
}

}  // namespace
