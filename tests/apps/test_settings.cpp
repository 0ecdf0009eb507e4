#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "KelBrowseSettings.h"
#include "KelSettingRepository.h"

namespace {

// Each test uses a repository of its own: the repository is read once per process.
std::string FileOf(const char* repository) {
  return KelSettingRepository::GetRepository(repository)->GetFilePath().Str();
}

TEST(BrowseSettings, ExpandedPathsSurviveARestart) {
  const char* name = "browse-test-roundtrip";
  std::remove(FileOf(name).c_str());
  const std::vector<std::string> paths = {".", "src", "src/odd%name", "line\nbreak/inner"};
  {
    KelBrowseSettings first(name, "/home/me/project");
    EXPECT_TRUE(first.Save(paths));
  }
  KelSettingRepository::GetRepository(name)->Reload();
  KelBrowseSettings again(name, "/home/me/project");
  EXPECT_EQ(again.Load(), paths);
  EXPECT_EQ(again.Notice(), "");
  KelBrowseSettings other(name, "/home/me/other");
  EXPECT_TRUE(other.Load().empty());
  EXPECT_EQ(other.Notice(), "");
}

TEST(BrowseSettings, AMissingFileGivesAFreshTreeWithANotice) {
  const char* name = "browse-test-missing";
  std::remove(FileOf(name).c_str());
  KelBrowseSettings settings(name, "/x");
  EXPECT_TRUE(settings.Load().empty());
  EXPECT_EQ(settings.Notice().rfind("No saved trees yet: starting a fresh tree", 0), 0u) << settings.Notice();
}

TEST(BrowseSettings, ACorruptFileGivesAFreshTreeWithANotice) {
  const char* name = "browse-test-corrupt";
  const std::string folder = getenv("ARBORIX_SETTINGS_DIR");
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/" + name + ".settings";
  std::ofstream(file) << "garbage line without form\n";
  KelBrowseSettings settings(name, "/x");
  EXPECT_TRUE(settings.Load().empty());
  EXPECT_EQ(settings.Notice().rfind("Saved trees unreadable in ", 0), 0u) << settings.Notice();
  EXPECT_EQ(settings.Notice().find('\n'), std::string::npos);
}

TEST(BrowseSettings, AValueOfAnotherFormGivesAFreshTreeWithANotice) {
  const char* name = "browse-test-bad-value";
  std::remove(FileOf(name).c_str());
  KelString bad("expanded 9\nsrc\n");
  KelSettingRepository::GetRepository(name)->WriteSetting("expanded /x", &bad);
  KelBrowseSettings settings(name, "/x");
  EXPECT_TRUE(settings.Load().empty());
  EXPECT_EQ(settings.Notice(), "Saved tree for this folder unreadable: starting a fresh tree");
}

}  // namespace
