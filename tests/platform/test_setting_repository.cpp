#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "KelErrorReport.h"
#include "KelSettingRepository.h"

namespace {

namespace fs = std::filesystem;

// The CTest entries point ARBORIX_SETTINGS_DIR at the build tree; a direct run gets a temporary
// folder, so tests never touch the user's own settings.
std::string Folder() {
  const char* dir = std::getenv("ARBORIX_SETTINGS_DIR");
  if (!dir || !*dir) {
    const std::string temporary = ::testing::TempDir() + "arborix_settings_" + std::to_string(::getpid());
    setenv("ARBORIX_SETTINGS_DIR", temporary.c_str(), 1);
    dir = std::getenv("ARBORIX_SETTINGS_DIR");
  }
  return dir;
}

// A repository name of this test alone, with its files removed.
std::string FreshName(const std::string& suffix = "") {
  const std::string name = std::string("test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
  for (const char* extension : {".settings", ".settings.corrupt"}) fs::remove_all(Folder() + "/" + name + extension);
  return name;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Runs `body` in a child process that ends with _exit(body()); gives the exit status.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(SettingRepository, RefusesNamesThatAreNotPlainFileNames) {
  const std::string tooLong(201, 'n');
  for (const char* name : {static_cast<const char*>(nullptr), "", ".", "..", "a/b", "../up", "x..y", "/abs", "tab\tname",
                           "line\nbreak", "del\x7f", tooLong.c_str()}) {
    EXPECT_EQ(KelSettingRepository::GetRepository(name), nullptr) << (name ? name : "null");
  }
  KelSettingRepository* plain = KelSettingRepository::GetRepository(FreshName().c_str());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(KelSettingRepository::GetRepository(FreshName().c_str()), plain) << "one repository per name";
  EXPECT_EQ(plain->GetFilePath().Str(), Folder() + "/" + FreshName() + ".settings");
  EXPECT_NE(KelSettingRepository::GetRepository("dotted.name with space"), nullptr);
}

TEST(SettingRepository, RoundTripsAnyBytes) {
  KelSettingRepository* repo = KelSettingRepository::GetRepository(FreshName().c_str());
  ASSERT_NE(repo, nullptr);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"plain", "hello"},       {"with space", "two words"},     {"percent%41", "%41 stays %"},
      {"ключ", "значение"},     {"line\nbreak", "a\nb\r\n"},     {"binary", std::string("\0\x01\xff", 3)},
      {"empty", ""},            {"#hash", "# not a comment"}};
  for (const auto& [key, text] : texts) {
    KelString value(text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(repo->WriteSetting(key.c_str(), &value), 0) << key;
  }
  int numbers[4] = {0, -1, 2147483647, -2147483647 - 1};
  ASSERT_EQ(repo->WriteSetting("numbers", numbers, 4), 0);
  ASSERT_EQ(repo->WriteSetting("none", numbers, 0), 0);

  ASSERT_EQ(repo->Reload(), 0);
  for (const auto& [key, text] : texts) {
    KelString value("untouched");
    ASSERT_EQ(repo->ReadSetting(key.c_str(), &value), 1) << key;
    EXPECT_EQ(std::string(value.CastToCharPtr(), value.GetLength()), text) << key;
  }
  int read[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(repo->ReadSetting("numbers", read, 6), 4);
  EXPECT_EQ(std::vector<int>(read, read + 6), (std::vector<int>{0, -1, 2147483647, -2147483647 - 1, 9, 9}));
  int two[2] = {7, 7};
  EXPECT_EQ(repo->ReadSetting("numbers", two, 2), 2);
  EXPECT_EQ(two[1], -1);
  EXPECT_EQ(repo->ReadSetting("none", two, 2), 0);

  const std::string file = Read(repo->GetFilePath().Str());
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(texts.size()) + 3)
      << "a header line, then one line per setting:\n" << file;
}

TEST(SettingRepository, AbsentAndMistypedSettingsLeaveValuesAlone) {
  KelSettingRepository* repo = KelSettingRepository::GetRepository(FreshName().c_str());
  ASSERT_NE(repo, nullptr);
  int values[2] = {5, 6};
  KelString text("keep");
  EXPECT_EQ(repo->ReadSetting("missing", values, 2), 0);
  EXPECT_EQ(repo->ReadSetting("missing", &text), 0);
  ASSERT_EQ(repo->WriteSetting("number", values, 1), 0);
  ASSERT_EQ(repo->WriteSetting("text", &text), 0);
  EXPECT_LT(repo->ReadSetting("number", &text), 0);
  EXPECT_LT(repo->ReadSetting("text", values, 2), 0);
  EXPECT_LT(repo->ReadSetting(nullptr, values, 2), 0);
  EXPECT_LT(repo->WriteSetting("", values, 1), 0);
  EXPECT_LT(repo->WriteSetting("key", static_cast<int*>(nullptr), 1), 0);
  EXPECT_LT(repo->WriteSetting("key", static_cast<KelString*>(nullptr)), 0);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], 6);
  EXPECT_STREQ(text.CastToCharPtr(), "keep");
}

TEST(SettingRepository, WritesSurviveTheWritingProcess) {
  const std::string name = FreshName();
  KelSettingRepository* early = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(early, nullptr);
  const int status = InChild([&] {
    KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
    int width[2] = {320, 240};
    KelString title("Navigator");
    return repo->WriteSetting("width", width, 2) == 0 && repo->WriteSetting("title", &title) == 0 ? 0 : 1;
  });
  ASSERT_EQ(status, 0);
  int width[2] = {0, 0};
  EXPECT_EQ(early->ReadSetting("width", width, 2), 0) << "the child's write is not in this process's memory";
  ASSERT_EQ(early->Reload(), 0);
  ASSERT_EQ(early->ReadSetting("width", width, 2), 2);
  EXPECT_EQ(width[0], 320);
  EXPECT_EQ(width[1], 240);
  KelString title;
  ASSERT_EQ(early->ReadSetting("title", &title), 1);
  EXPECT_STREQ(title.CastToCharPtr(), "Navigator");
}

TEST(SettingRepository, KeepsReadableLinesOfADamagedFileAndSavesTheOriginal) {
  const std::string name = FreshName();
  const std::string path = Folder() + "/" + name + ".settings";
  const std::string original =
      "# written by hand\n"
      "i good 1 2\n"
      "this line is garbage\n"
      "s text hello%20world\n"
      "i bad 1 x\n"
      "s badescape %4\n";
  WriteFile(path, original);
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, KelReport::Abend);
  EXPECT_NE(reports[0].text.find(path), std::string::npos) << reports[0].text;
  EXPECT_NE(reports[0].text.find("line 3"), std::string::npos) << reports[0].text;
  EXPECT_NE(reports[0].text.find(".corrupt"), std::string::npos) << reports[0].text;

  int good[2] = {0, 0};
  EXPECT_EQ(repo->ReadSetting("good", good, 2), 2);
  EXPECT_EQ(good[1], 2);
  KelString text;
  ASSERT_EQ(repo->ReadSetting("text", &text), 1);
  EXPECT_STREQ(text.CastToCharPtr(), "hello world");
  int bad[1] = {0};
  EXPECT_EQ(repo->ReadSetting("bad", bad, 1), 0);

  int added[1] = {7};
  ASSERT_EQ(repo->WriteSetting("added", added, 1), 0);
  EXPECT_EQ(Read(path + ".corrupt"), original) << "the damaged original is kept byte for byte";
  ASSERT_EQ(repo->Reload(), 0);
  EXPECT_EQ(reports.size(), 1u) << "the rewritten file is clean";
  EXPECT_EQ(repo->ReadSetting("good", good, 2), 2);
  EXPECT_EQ(repo->ReadSetting("text", &text), 1);
  EXPECT_EQ(repo->ReadSetting("added", added, 1), 1);
  EXPECT_EQ(Read(path).find("garbage"), std::string::npos);
}

TEST(SettingRepository, AnUnreadableFileIsReportedAndMovedAsideOnWrite) {
  const std::string name = FreshName();
  const std::string path = Folder() + "/" + name + ".settings";
  fs::create_directories(path);  // a folder where the file should be cannot be read as one
  WriteFile(path + "/inside", "kept");
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(path), std::string::npos) << reports[0].text;
  int value[1] = {3};
  ASSERT_EQ(repo->WriteSetting("v", value, 1), 0);
  EXPECT_EQ(Read(path + ".corrupt/inside"), "kept");
  ASSERT_EQ(repo->Reload(), 0);
  EXPECT_EQ(repo->ReadSetting("v", value, 1), 1);
}

TEST(SettingRepository, AFailedWriteIsReportedAndChangesNothing) {
  const std::string blocker = Folder() + "/" + FreshName() + "_blocker";
  WriteFile(blocker, "a file where a folder should be");
  const int status = InChild([&] {
    setenv("ARBORIX_SETTINGS_DIR", (blocker + "/sub").c_str(), 1);
    int reports = 0;
    KelReportListenerScope watch([&](const KelReport& r) { reports += r.kind == KelReport::Abend; });
    KelSettingRepository* repo = KelSettingRepository::GetRepository("blocked");
    int value[1] = {1};
    const bool refused = repo && repo->WriteSetting("v", value, 1) < 0;
    const bool unchanged = repo && repo->ReadSetting("v", value, 1) == 0;
    return refused && unchanged && reports == 1 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  fs::remove(blocker);
}

TEST(SettingRepository, FallsBackToTheConfigFolders) {
  const std::string base = Folder() + "/" + FreshName() + "_homes";
  fs::remove_all(base);
  struct Case {
    const char* xdg;  // null: unset
    std::string expectedFile;
  };
  for (const Case& c : {Case{"xdg", base + "/xdg/arborix/fallback.settings"},
                        Case{nullptr, base + "/home/.config/arborix/fallback.settings"}}) {
    const int status = InChild([&] {
      unsetenv("ARBORIX_SETTINGS_DIR");
      if (c.xdg) setenv("XDG_CONFIG_HOME", (base + "/" + c.xdg).c_str(), 1);
      else unsetenv("XDG_CONFIG_HOME");
      setenv("HOME", (base + "/home").c_str(), 1);
      int value[1] = {1};
      KelSettingRepository* repo = KelSettingRepository::GetRepository("fallback");
      return repo && repo->WriteSetting("v", value, 1) == 0 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(c.expectedFile)) << c.expectedFile;
  }
  fs::remove_all(base);
}

}  // namespace
