/*
 * Saves and loads lists of paths through real settings files and checks both the lists and the
 * one-line notice that explains a loss. A list is found by repository, folder and kind. Tests that
 * prepare or reuse a file call Reload, so that the repository takes its contents from the file
 * again. The files outlast a run, which is why several tests delete theirs first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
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
  // Removes what an earlier run may have left. The result is ignored, as the file need not exist.
  std::remove(FileOf(name).c_str());
  // The percent sign and the newline have a meaning in the file's own format, so these two paths
  // come back whole only if both are encoded.
  const std::vector<std::string> paths = {".", "src", "src/odd%name", "line\nbreak/inner"};
  {
    KelBrowseSettings first(name, "/home/me/project");
    EXPECT_TRUE(first.Save(paths));
  }
  KelSettingRepository::GetRepository(name)->Reload();
  KelBrowseSettings again(name, "/home/me/project");
  EXPECT_EQ(again.Load(), paths);
  EXPECT_EQ(again.Notice(), "");
  // A folder with nothing saved gets no notice as long as the file itself is there and can be
  // read.
  KelBrowseSettings other(name, "/home/me/other");
  EXPECT_TRUE(other.Load().empty());
  EXPECT_EQ(other.Notice(), "");
}

TEST(BrowseSettings, EachKindOfListIsKeptApart) {
  const char* name = "browse-test-kinds";
  std::remove(FileOf(name).c_str());
  {
    // Without a third argument the kind is "expanded", as the keys in the tests below show. Both
    // objects share a repository and a folder, so only the kind keeps their lists apart.
    KelBrowseSettings expanded(name, "/home/me/project");
    KelBrowseSettings place(name, "/home/me/project", "place");
    EXPECT_TRUE(expanded.Save({".", "src"}));
    EXPECT_TRUE(place.Save({"csrc/main.c", "fmain"}));
  }
  KelSettingRepository::GetRepository(name)->Reload();
  EXPECT_EQ(KelBrowseSettings(name, "/home/me/project").Load(), (std::vector<std::string>{".", "src"}));
  EXPECT_EQ(KelBrowseSettings(name, "/home/me/project", "place").Load(),
            (std::vector<std::string>{"csrc/main.c", "fmain"}));
}

TEST(BrowseSettings, AMissingFileGivesAFreshTreeWithANotice) {
  const char* name = "browse-test-missing";
  std::remove(FileOf(name).c_str());
  KelBrowseSettings settings(name, "/x");
  EXPECT_TRUE(settings.Load().empty());
  EXPECT_EQ(settings.Notice().rfind("No saved trees yet: starting a fresh tree", 0), 0u) << settings.Notice();
}

// Returns the whole file, or an empty string if it cannot be opened.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A bad line elsewhere in the file costs only that line: this folder's tree comes back, the other
// folders' trees stay, and the rewrite on quit keeps them all.
TEST(BrowseSettings, ABadLineInTheFileDropsOnlyThatLine) {
  const char* name = "browse-test-bad-line";
  const std::string file = FileOf(name);
  // An output stream creates a file but not the folders above it, and on a first run they may be
  // missing.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // Each good line holds an s, a key and a value with percent escapes: the first key is "expanded
  // /x" and its value is the three lines "expanded 1", "." and "src". The stream is a temporary,
  // so the file is written and closed before Reload.
  std::ofstream(file) << "s expanded%20/x expanded%201%0A.%0Asrc%0A\n"
                         "garbage line without form\n"
                         "s expanded%20/y expanded%201%0A.%0A\n";
  KelSettingRepository::GetRepository(name)->Reload();
  KelBrowseSettings settings(name, "/x");
  EXPECT_EQ(settings.Load(), (std::vector<std::string>{".", "src"}));
  const std::string notice = settings.Notice();
  EXPECT_EQ(notice.rfind("Unreadable lines in ", 0), 0u) << notice;
  EXPECT_NE(notice.find(".corrupt"), std::string::npos) << notice;
  EXPECT_EQ(notice.find('\n'), std::string::npos);
  EXPECT_TRUE(settings.Save({".", "src", "lib"}));
  // The save must rewrite the whole file: the bad line is gone, the other folder's line is
  // unchanged, and the bad line can still be found in the .corrupt copy.
  const std::string rewritten = FileText(file);
  EXPECT_EQ(rewritten.find("garbage"), std::string::npos) << rewritten;
  EXPECT_NE(rewritten.find("s expanded%20/y expanded%201%0A.%0A\n"), std::string::npos) << rewritten;
  EXPECT_NE(FileText(file + ".corrupt").find("garbage line without form"), std::string::npos);
  KelBrowseSettings other(name, "/y");
  EXPECT_EQ(other.Load(), std::vector<std::string>{"."});
  EXPECT_EQ(other.Notice(), "");
}

TEST(BrowseSettings, AFileThatCannotBeReadGivesAFreshTreeWithANotice) {
  const char* name = "browse-test-unreadable";
  const std::string file = FileOf(name);
  // Opening a folder as a file to be read fails even for root, which taking away permissions would
  // not achieve.
  std::filesystem::create_directories(file);  // a folder where the file should be
  KelSettingRepository::GetRepository(name)->Reload();
  KelBrowseSettings settings(name, "/x");
  EXPECT_TRUE(settings.Load().empty());
  EXPECT_EQ(settings.Notice(), "Saved trees unreadable in " + file + ": starting a fresh tree");
  std::filesystem::remove(file);
}

struct ValueCase {
  const char* what;
  std::string value;  // empty: a number is saved instead of text
  std::vector<std::string> loaded;
  std::string notice;
};

// This folder's own saved value: bad lines in it are dropped one by one; a value of another type
// or form is dropped whole; each gives one notice.
TEST(BrowseSettings, AFoldersOwnValueKeepsWhatCanBeRead) {
  // The first line names the form, so "expanded 9" drops the whole value. In the third row the two
  // bad lines are the empty one and "%7", an escape cut short; "%ZZ" fails because Z is no
  // hexadecimal digit.
  const ValueCase cases[] = {
      {"good", "expanded 1\n.\nsrc\n", {".", "src"}, ""},
      {"one bad line",
       "expanded 1\n.\nbad%ZZ\nsrc\n",
       {".", "src"},
       "The saved tree for this folder had 1 unreadable line, dropped; the other folders are opened"},
      {"two bad lines",
       "expanded 1\n\n.\n%7\n",
       {"."},
       "The saved tree for this folder had 2 unreadable lines, dropped; the other folders are opened"},
      {"another form",
       "expanded 9\nsrc\n",
       {},
       "The saved tree for this folder is of an unknown form: starting a fresh tree"},
      {"a number", "", {}, "The saved tree for this folder is no list of folders: starting a fresh tree"},
  };
  const char* name = "browse-test-values";
  std::remove(FileOf(name).c_str());
  KelSettingRepository* repository = KelSettingRepository::GetRepository(name);
  for (const ValueCase& c : cases) {
    if (c.value.empty()) {
      // Stores a number under the key where a text is expected, to make a value of the wrong type.
      int number[1] = {7};
      ASSERT_EQ(repository->WriteSetting("expanded /x", number, 1), 0) << c.what;
    } else {
      KelString text(c.value.data(), static_cast<int>(c.value.size()));
      ASSERT_EQ(repository->WriteSetting("expanded /x", &text), 0) << c.what;
    }
    // Each row writes over the same key, and a new object then loads it, so no list or notice is
    // carried over from the row before.
    KelBrowseSettings settings(name, "/x");
    EXPECT_EQ(settings.Load(), c.loaded) << c.what;
    EXPECT_EQ(settings.Notice(), c.notice) << c.what;
  }
}

// Sets environment variables for one scope and puts back what was there.
class EnvironmentScope {
 public:
  EnvironmentScope(std::initializer_list<const char*> unset) {
    for (const char* name : unset) {
      const char* value = std::getenv(name);
      // An empty optional records that the variable was not set, which differs from being set to
      // an empty text. The value is copied before unsetenv, since the pointer from getenv may not
      // be valid after it.
      _saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  // Being a destructor, this also runs when a failed assertion leaves the test early, so later
  // tests get their environment back.
  ~EnvironmentScope() {
    for (const auto& [name, value] : _saved)
      if (value) setenv(name.c_str(), value->c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// Without HOME (nor the other two), the state cannot be kept, and both loading and saving say so.
TEST(BrowseSettings, WithoutAFolderTheNoticeSaysTheTreeIsNotRemembered) {
  const std::string expected =
      "No settings folder (set HOME, XDG_CONFIG_HOME or ARBORIX_SETTINGS_DIR): the tree is not remembered";
  // Declared before the settings object and so destroyed after it: the variables stay unset for as
  // long as that object lives.
  EnvironmentScope scope({"HOME", "XDG_CONFIG_HOME", "ARBORIX_SETTINGS_DIR"});
  KelBrowseSettings settings("browse-test-no-home", "/x");
  EXPECT_TRUE(settings.Load().empty());
  EXPECT_EQ(settings.Notice(), expected);
  EXPECT_FALSE(settings.Save({"."}));
  EXPECT_EQ(settings.Notice(), expected);
}

}  // namespace
