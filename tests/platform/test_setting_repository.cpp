/*
 * Tests a store of named settings, lists of ints or texts, that keeps a text file per repository
 * name. A test takes a name of its own, may put a prepared file in place, opens the repository and
 * compares return codes, values, file bytes and the reports a listener caught. Opening reads the
 * file, so the file, and the listener where the opening's report matters, must be there first. A
 * repository stays in memory for its name; forked children act as other processes and keep changes
 * of environment or limits away from the parent.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KelErrorReport.h"
#include "KelFileLock.h"
#include "KelSettingRepository.h"

namespace {

namespace fs = std::filesystem;

// The CTest entries point ARBORIX_SETTINGS_DIR at the build tree; a direct run gets a temporary
// folder, so tests never touch the user's own settings.
std::string Folder() {
  const char* dir = std::getenv("ARBORIX_SETTINGS_DIR");
  if (!dir || !*dir) {
    const std::string temporary = ::testing::TempDir() + "arborix_settings_" + std::to_string(::getpid());
    // Put into the environment rather than just returned, so that the repository code and forked
    // children see the same folder. The process id keeps runs side by side apart.
    setenv("ARBORIX_SETTINGS_DIR", temporary.c_str(), 1);
    // Read again because `temporary` ends with this block, while the environment holds its own
    // copy of the text.
    dir = std::getenv("ARBORIX_SETTINGS_DIR");
  }
  return dir;
}

// A repository name of this test alone, with its files removed.
std::string FreshName(const std::string& suffix = "") {
  // The same test and suffix give the same name again, but each call also removes the files once
  // more, so a test must not call this after writing something it still needs. The suffix gives
  // one test several repositories.
  std::string name = std::string("test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests are named "Test/Case"
  for (const char* extension : {".settings", ".settings.corrupt", ".settings.lock"})
    fs::remove_all(Folder() + "/" + name + extension);
  return name;
}

// A file that cannot be opened gives an empty string, so a comparison with expected content fails
// instead of throwing.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Creates the parent folders too. Tests use this to turn a path such as "x.settings.corrupt" into
// a non-empty folder by writing a file inside it. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Runs `body` in a child process that ends with _exit(body()); gives the exit status.
int InChild(const std::function<int()>& body) {
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // _exit skips static destructors and exit handlers, and keeps the child from returning into the
  // test runner and going on with the remaining tests.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status; 128 makes it count as a failure, since the
  // callers expect 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(SettingRepository, RefusesNamesThatAreNotPlainFileNames) {
  // 201 characters, a length that must be refused although each character is harmless.
  const std::string tooLong(201, 'n');
  for (const char* name : {static_cast<const char*>(nullptr), "", ".", "..", "a/b", "../up", "x..y", "/abs",
                           "tab\tname", "line\nbreak", "del\x7f", tooLong.c_str()}) {
    std::vector<KelReport> reports;
    // Declared after the vector and therefore destroyed before it, so the reference captured by
    // the lambda outlives the listener. The other tests keep the same order.
    KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
    EXPECT_EQ(KelSettingRepository::GetRepository(name), nullptr) << (name ? name : "null");
    ASSERT_EQ(reports.size(), 1u) << (name ? name : "null");
    EXPECT_EQ(reports[0].kind, KelReport::Log);
    EXPECT_EQ(reports[0].severity, 1) << "an error the caller can mend, not a fatal one";
    EXPECT_EQ(reports[0].tag, "settings");
    EXPECT_NE(reports[0].text.find("repository name refused"), std::string::npos) << reports[0].text;
  }
  KelSettingRepository* plain = KelSettingRepository::GetRepository(FreshName().c_str());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(KelSettingRepository::GetRepository(FreshName().c_str()), plain) << "one repository per name";
  EXPECT_EQ(plain->GetFilePath().Str(), Folder() + "/" + FreshName() + ".settings");
  // Single dots and spaces inside a name are accepted, whereas two dots in a row are refused even
  // in the middle, as "x..y" shows above.
  EXPECT_NE(KelSettingRepository::GetRepository("dotted.name with space"), nullptr);
}

TEST(SettingRepository, RoundTripsAnyBytes) {
  KelSettingRepository* repo = KelSettingRepository::GetRepository(FreshName().c_str());
  ASSERT_NE(repo, nullptr);
  // Keys and texts hold the characters that matter to the file format: space, percent sign, line
  // breaks, a leading '#' and bytes outside ASCII. The binary text is given with its length 3,
  // because its first byte is 0 and would end a C string at once.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"plain", "hello"},   {"with space", "two words"}, {"percent%41", "%41 stays %"},
      {"ключ", "значение"}, {"line\nbreak", "a\nb\r\n"}, {"binary", std::string("\0\x01\xff", 3)},
      {"empty", ""},        {"#hash", "# not a comment"}};
  for (const auto& [key, text] : texts) {
    // The length is passed along so that a 0 byte does not cut the value short.
    KelString value(text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(repo->WriteSetting(key.c_str(), &value), 0) << key;
  }
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  int numbers[4] = {0, -1, 2147483647, -2147483647 - 1};
  ASSERT_EQ(repo->WriteSetting("numbers", numbers, 4), 0);
  ASSERT_EQ(repo->WriteSetting("none", numbers, 0), 0);

  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  // Makes the values below come from the bytes on disk, not from what the writes left in memory.
  ASSERT_EQ(repo->Reload(), 0);
  // The streamed text is evaluated only when the check fails, so reports[0] exists whenever it is
  // read.
  EXPECT_TRUE(reports.empty()) << reports[0].text;
  for (const auto& [key, text] : texts) {
    KelString value("untouched");
    ASSERT_EQ(repo->ReadSetting(key.c_str(), &value), 1) << key;
    EXPECT_EQ(std::string(value.CastToCharPtr(), value.GetLength()), text) << key;
  }
  // Two slots more than there are numbers: the result is the count copied, 4, and the last two
  // slots must keep their 9.
  int read[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(repo->ReadSetting("numbers", read, 6), 4);
  EXPECT_EQ(std::vector<int>(read, read + 6), (std::vector<int>{0, -1, 2147483647, -2147483647 - 1, 9, 9}));
  int two[2] = {7, 7};
  // With room for 2 of the 4 stored numbers the result is 2, so a caller cannot tell from it that
  // the list is longer.
  EXPECT_EQ(repo->ReadSetting("numbers", two, 2), 2);
  EXPECT_EQ(two[1], -1);
  EXPECT_EQ(repo->ReadSetting("none", two, 2), 0);
  KelString notText;
  EXPECT_EQ(repo->ReadSetting("none", &notText), KelSettingRepository::kWrongType)
      << "the empty list is kept as numbers";

  const std::string file = Read(repo->GetFilePath().Str());
  // 8 texts, the two number lists and the header make 11 lines. A line break from a key or text
  // that reached the file unescaped would raise the count.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(texts.size()) + 3)
      << "a header line, then one line per setting:\n"
      << file;
}

// Tells the results apart: 0 for a key that is not there, a negative code for a wrong type or a
// bad argument. In these cases the caller's variables keep their values, which lets callers fill
// in defaults before reading.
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
  // The casts pick the overload; a bare nullptr would fit neither call clearly.
  EXPECT_LT(repo->WriteSetting("key", static_cast<int*>(nullptr), 1), 0);
  EXPECT_LT(repo->WriteSetting("key", static_cast<KelString*>(nullptr)), 0);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], 6);
  EXPECT_STREQ(text.CastToCharPtr(), "keep");
}

TEST(SettingRepository, WritesSurviveTheWritingProcess) {
  const std::string name = FreshName();
  // Opened before the fork, so this process has read the folder without the child's settings and
  // can pick them up only by reloading.
  KelSettingRepository* early = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(early, nullptr);
  const int status = InChild([&] {
    KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
    int width[2] = {320, 240};
    KelString title("Navigator");
    // The && binds tighter than the ?:, so the status is 0 only when both writes succeeded.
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
  // One report for the file, not one for each of its three bad lines.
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
  // A list with one bad number is dropped as a whole, so the key is absent and the result is 0,
  // not a wrong type.
  int bad[1] = {0};
  EXPECT_EQ(repo->ReadSetting("bad", bad, 1), 0);

  int added[1] = {7};
  // The first write after reading a damaged file replaces it with the readable settings, and the
  // original has to be in the ".corrupt" file by then.
  ASSERT_EQ(repo->WriteSetting("added", added, 1), 0);
  EXPECT_EQ(Read(path + ".corrupt"), original) << "the damaged original is kept byte for byte";
  ASSERT_EQ(repo->Reload(), 0);
  EXPECT_EQ(reports.size(), 1u) << "the rewritten file is clean";
  EXPECT_EQ(repo->ReadSetting("good", good, 2), 2);
  EXPECT_EQ(repo->ReadSetting("text", &text), 1);
  EXPECT_EQ(repo->ReadSetting("added", added, 1), 1);
  EXPECT_EQ(Read(path).find("garbage"), std::string::npos);

  // The file is clean now: a second write leaves the saved original alone.
  ASSERT_EQ(repo->WriteSetting("second", added, 1), 0);
  EXPECT_EQ(Read(path + ".corrupt"), original);
  EXPECT_EQ(reports.size(), 1u);
}

TEST(SettingRepository, AWriteThatCannotKeepTheDamagedOriginalFailsAndChangesNothing) {
  const std::string name = FreshName();
  const std::string path = Folder() + "/" + name + ".settings";
  const std::string original = "i kept 1\nnot a setting\n";
  WriteFile(path, original);
  WriteFile(path + ".corrupt/in the way", "");  // a folder where the copy should go
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  // Drops the report made by the opening, so that the count below covers the write alone.
  reports.clear();
  int value[1] = {5};
  EXPECT_EQ(repo->WriteSetting("new", value, 1), KelSettingRepository::kStorageFailed);
  EXPECT_EQ(Read(path), original);
  // The failed write must not leave the new value in memory either, while "kept", read at the
  // opening, stays available.
  EXPECT_EQ(repo->ReadSetting("new", value, 1), 0);
  EXPECT_EQ(repo->ReadSetting("kept", value, 1), 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find("the damaged original cannot be kept"), std::string::npos) << reports[0].text;
  EXPECT_NE(reports[0].text.find("Is a directory"), std::string::npos) << reports[0].text;
  fs::remove_all(path + ".corrupt");
}

// A repository of this test alone, opened on an empty folder entry.
class FreshRepository : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests below can use `repo`
  // without checking it.
  void SetUp() override { ASSERT_NE(repo, nullptr); }
  // Has to stay ahead of `repo`: members are initialised in the order of their declaration, and
  // `repo` is opened under this name. The running test is already known when its fixture is built.
  const std::string name = FreshName();
  KelSettingRepository* const repo = KelSettingRepository::GetRepository(name.c_str());
};

TEST_F(FreshRepository, ReloadDropsAKeyThatAnotherProcessRemoved) {
  int value[1] = {1};
  ASSERT_EQ(repo->WriteSetting("stays", value, 1), 0);
  ASSERT_EQ(repo->WriteSetting("goes", value, 1), 0);
  ASSERT_EQ(InChild([&] {
              // Replaces the whole file without going through a repository: "goes" is missing and
              // "stays" has a new value.
              WriteFile(repo->GetFilePath().Str(), "i stays 2\n");
              return 0;
            }),
            0);
  // Reloading has to replace what is in memory. Merging the file into it would bring in the 2 but
  // keep "goes" alive.
  ASSERT_EQ(repo->Reload(), 0);
  EXPECT_EQ(repo->ReadSetting("goes", value, 1), 0);
  EXPECT_EQ(repo->ReadSetting("stays", value, 1), 1);
  EXPECT_EQ(value[0], 2);
}

TEST_F(FreshRepository, AWriteKeepsWhatAnotherProcessWroteAndBringsItIn) {
  int value[1] = {1};
  ASSERT_EQ(repo->WriteSetting("shared", value, 1), 0);
  ASSERT_EQ(InChild([&] {
              int theirs[1] = {2};
              // The child is forked after the first write, so its copy of the repository starts
              // with "shared" at 1 and its two writes reach the parent through the file alone.
              KelSettingRepository* child = KelSettingRepository::GetRepository(name.c_str());
              return child->WriteSetting("theirs", theirs, 1) == 0 && child->WriteSetting("shared", theirs, 1) == 0 ? 0
                                                                                                                    : 1;
            }),
            0);
  int mine[1] = {3};
  // Saving from this process's memory alone would put "shared" back to 1 and lose "theirs"; the
  // write has to start from what the file holds now.
  ASSERT_EQ(repo->WriteSetting("mine", mine, 1), 0);  // no Reload in between
  EXPECT_EQ(repo->ReadSetting("theirs", value, 1), 1);
  EXPECT_EQ(value[0], 2);
  EXPECT_EQ(repo->ReadSetting("shared", value, 1), 1);
  EXPECT_EQ(value[0], 2) << "a key this process did not change now takes the value on disk";
  const std::string file = Read(repo->GetFilePath().Str());
  EXPECT_NE(file.find("i theirs 2\n"), std::string::npos) << file;
  EXPECT_NE(file.find("i mine 3\n"), std::string::npos) << file;
}

TEST(SettingRepository, TwoWriterProcessesLoseNoKey) {
  const std::string name = FreshName();
  // Two writers with 500 keys each rewrite one file 1000 times in all, which gives their steps of
  // reading, changing and saving many chances to overlap.
  constexpr int kKeysEach = 500;
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Opened after the fork by each writer for itself; the parent does not open this name until
      // both have ended.
      KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
      for (int k = 0; k < kKeysEach; ++k) {
        int value[1] = {k};
        if (!repo || repo->WriteSetting(("w" + std::to_string(w) + "_" + std::to_string(k)).c_str(), value, 1) != 0)
          ::_exit(1);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  for (const pid_t pid : writers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked separately from the keys, so that a write that reported failure is not mistaken for
    // a key that was lost silently.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  ASSERT_EQ(repo->Reload(), 0);
  int lost = 0;
  for (int w = 0; w < 2; ++w)
    for (int k = 0; k < kKeysEach; ++k) {
      int value[1] = {-1};
      // Adds 1 for a key that is missing or has another value. The || reads value[0] only after
      // ReadSetting has filled it.
      lost += repo->ReadSetting(("w" + std::to_string(w) + "_" + std::to_string(k)).c_str(), value, 1) != 1 ||
              value[0] != k;
    }
  EXPECT_EQ(lost, 0);
}

// Files edited by hand: what is read, and what the one report says.
struct HandEditedCase {
  const char* name;
  const char* content;
  const char* textKey;  // a text setting expected in the file, with its value
  const char* textValue;
  const char* reportHas;  // null: no report
  // Text the report must not contain; null skips the check.
  const char* reportLacks;
};

// GoogleTest finds this by the argument's type and prints the case name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const HandEditedCase& c, std::ostream* out) { *out << c.name; }

class SettingRepositoryHandEdited : public ::testing::TestWithParam<HandEditedCase> {};

TEST_P(SettingRepositoryHandEdited, ReadsWhatCanBeReadAndReportsOnce) {
  const HandEditedCase& c = GetParam();
  const std::string name = FreshName(std::string("_") + c.name);
  WriteFile(Folder() + "/" + name + ".settings", c.content);
  std::vector<KelReport> reports;
  // Listening starts before the opening, because the file is read and reported there.
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  KelString value;
  ASSERT_EQ(repo->ReadSetting(c.textKey, &value), 1);
  EXPECT_EQ(std::string(value.CastToCharPtr(), value.GetLength()), c.textValue);
  // A case that expects a report is one whose file counts as damaged, so the state and the report
  // have to agree.
  EXPECT_EQ(repo->GetFileState(), c.reportHas ? KelSettingRepository::FileDamaged : KelSettingRepository::FileClean);
  if (!c.reportHas) {
    EXPECT_TRUE(reports.empty()) << reports[0].text;
    return;
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(c.reportHas), std::string::npos) << reports[0].text;
  if (c.reportLacks) {
    EXPECT_EQ(reports[0].text.find(c.reportLacks), std::string::npos) << reports[0].text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingRepositoryHandEdited,
    ::testing::Values(
        HandEditedCase{"LowercaseEscapes", "s key %6a%4B%2f%c3%a9\n", "key", "jK/\xc3\xa9", nullptr, nullptr},
        HandEditedCase{"CrLfLines", "# saved on Windows\r\ni n 1 2\r\ns key two%20words\r\n", "key", "two words",
                       nullptr, nullptr},
        HandEditedCase{"CarriageReturnInsideAValue", "s key a%0Db\r\n", "key", "a\rb", nullptr, nullptr},
        HandEditedCase{"OneBadLine", "s key v\nnonsense\n", "key", "v", "line 2 cannot be read;", "bad lines in all"},
        HandEditedCase{"ThreeBadLines", "bad\ns key v\ni n x\ns bad %zz\n", "key", "v",
                       "line 1 cannot be read (3 bad lines in all);", nullptr}),
    [](const ::testing::TestParamInfo<HandEditedCase>& info) { return std::string(info.param.name); });

// What is not a regular file of a sane size is refused on open without blocking or reading it,
// reported once, and left as it is; the repository starts empty.
struct OddFileCase {
  const char* name;
  // Puts the odd entry at the path before the repository is opened.
  std::function<void(const std::string& path)> make;
  // Tells whether the entry is still what `make` left there; asked after the opening and again
  // after the reload.
  std::function<bool(const std::string& path)> untouched;
  // The words that follow the path and a space in the report.
  const char* report;
};

void PrintTo(const OddFileCase& c, std::ostream* out) { *out << c.name; }

class SettingRepositoryOddFile : public ::testing::TestWithParam<OddFileCase> {};

TEST_P(SettingRepositoryOddFile, IsReportedOnceAndLeftAlone) {
  const OddFileCase& c = GetParam();
  const std::string name = FreshName(std::string("_") + c.name);
  const std::string path = Folder() + "/" + name + ".settings";
  fs::create_directories(Folder());
  c.make(path);
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(path + " " + c.report), std::string::npos) << reports[0].text;
  EXPECT_TRUE(c.untouched(path));
  EXPECT_EQ(repo->GetFileState(), KelSettingRepository::FileUnreadable);
  int value[1] = {0};
  EXPECT_EQ(repo->ReadSetting("any", value, 1), 0);
  // Reloading fails as long as the odd entry is there, whereas a file with bad lines reloads with
  // 0.
  EXPECT_EQ(repo->Reload(), KelSettingRepository::kStorageFailed);
  EXPECT_TRUE(c.untouched(path));
  // Removes the entry itself; for the link this leaves its target alone.
  fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingRepositoryOddFile,
    ::testing::Values(
        OddFileCase{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                    [](const std::string& p) { return fs::is_fifo(fs::symlink_status(p)); }, "is not a regular file"},
        OddFileCase{"LinkToDevZero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
                    [](const std::string& p) {
                      // symlink_status looks at the link itself. Following it would test the
                      // device and miss a link that had been replaced.
                      return fs::is_symlink(fs::symlink_status(p)) && fs::read_symlink(p) == "/dev/zero";
                    },
                    "is not a regular file"},
        OddFileCase{"OverSixtyFourMegabytes",
                    [](const std::string& p) {
                      WriteFile(p, "i n 1\n");
                      // 64 << 20 is 67108864 bytes, so the file is one byte over the limit.
                      fs::resize_file(p, (std::uintmax_t{64} << 20) + 1);  // sparse: no disk space used
                    },
                    [](const std::string& p) { return fs::file_size(p) == (std::uintmax_t{64} << 20) + 1; },
                    "is larger than 64 MB"}),
    [](const ::testing::TestParamInfo<OddFileCase>& info) { return std::string(info.param.name); });

// A write that cannot be made safely is refused: it reports its step once, keeps the file as it
// was and stores nothing.
struct RefusedWriteCase {
  const char* name;
  std::function<void(const std::string& path)> make;  // given the settings file's path
  const char* report;
};

void PrintTo(const RefusedWriteCase& c, std::ostream* out) { *out << c.name; }

class SettingRepositoryRefusedWrite : public ::testing::TestWithParam<RefusedWriteCase> {};

TEST_P(SettingRepositoryRefusedWrite, ReportsOnceAndChangesNothing) {
  const RefusedWriteCase& c = GetParam();
  const std::string name = FreshName(std::string("_") + c.name);
  const std::string path = Folder() + "/" + name + ".settings";
  fs::create_directories(Folder());
  c.make(path);
  // Asks about the entry itself, so that a link without a target would count as present too.
  const bool hadFile = fs::exists(fs::symlink_status(path));
  // file_size throws for a path that does not exist, hence the test first.
  const std::uintmax_t size = hadFile ? fs::file_size(path) : 0;
  // Opened before the listener is set up: the opening may report an unreadable file of its own,
  // and only the write's report is to be counted.
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  int value[1] = {5};
  EXPECT_EQ(repo->WriteSetting("new", value, 1), KelSettingRepository::kStorageFailed);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(c.report), std::string::npos) << reports[0].text;
  EXPECT_NE(reports[0].text.find("the change was not saved"), std::string::npos) << reports[0].text;
  EXPECT_EQ(repo->ReadSetting("new", value, 1), 0);
  // Where there was no file, the refused write must not have left one behind.
  EXPECT_EQ(fs::exists(fs::symlink_status(path)), hadFile);
  if (hadFile) {
    EXPECT_EQ(fs::file_size(path), size);
  }
  // The empty extension stands for the settings file itself. remove_all is needed because a case
  // may have made a folder of the lock or the copy.
  for (const char* extension : {"", ".corrupt", ".lock"}) fs::remove_all(path + extension);
}

// In the first case no settings file exists and a folder takes the place of the lock file. In the
// second the file is too large to read, so a write would have to move it aside, and a non-empty
// folder stands at the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingRepositoryRefusedWrite,
    ::testing::Values(RefusedWriteCase{"LockFileIsAFolder",
                                       [](const std::string& p) { fs::create_directories(p + ".lock"); },
                                       "cannot open the lock file"},
                      RefusedWriteCase{"UnreadableFileCannotBeMovedAside",
                                       [](const std::string& p) {
                                         WriteFile(p, "i kept 1\n");
                                         fs::resize_file(p,
                                                         (std::uintmax_t{64} << 20) + 1);  // too large to read; sparse
                                         WriteFile(p + ".corrupt/in the way", "");
                                       },
                                       "cannot be moved aside"}),
    [](const ::testing::TestParamInfo<RefusedWriteCase>& info) { return std::string(info.param.name); });

// Whether another open file description of `path` can take the lock at once.
bool LockIsFree(const std::string& path) {
  // flock belongs to the open file description, so a second open competes with the first even
  // inside one process. Without O_CREAT a missing file counts as not free.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Closing also gives back the lock that the line above may have taken, so asking does not change
  // the answer for the next caller.
  if (fd >= 0) ::close(fd);
  return free;
}

// The listing's own descriptor is counted too. It is there in each call, so two counts can be
// compared although one alone is too high.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The lock is held for the object's lifetime and given back with its descriptor, also when the
// descriptor is 0 (a process started with its standard input closed).
TEST(SettingRepository, TheFileLockIsGivenBackWithItsDescriptor) {
  const std::string path = Folder() + "/" + FreshName() + ".settings.lock";
  fs::create_directories(Folder());
  // The result names the failed step: 1 when the lock was not taken or did not keep others out, 2
  // when it was not given back, 3 when a descriptor stayed open. Numbers instead of test macros
  // let it run in a child as well.
  const auto takeAndGiveBack = [&path] {
    const int before = OpenDescriptors();
    for (int round = 0; round < 3; ++round) {
      {
        // The inner block ends the lock's life before the file is asked about again.
        KelFileLock lock(path);
        if (!lock.IsHeld() || LockIsFree(path)) return 1;
      }
      if (!LockIsFree(path)) return 2;
    }
    return OpenDescriptors() == before ? 0 : 3;
  };
  EXPECT_EQ(takeAndGiveBack(), 0);
  EXPECT_EQ(InChild([&] {
              ::close(0);
              // With descriptor 0 closed, the next open gets the lowest free number, 0, so the
              // lock has to treat 0 as a valid descriptor when giving it back.
              return takeAndGiveBack();
            }),
            0);
  fs::remove(path);
}

// A file that reads on and on whatever size it claims (here a link to the reading process's page
// map, hundreds of gigabytes) is read no further than the limit, reported and left alone.
TEST(SettingRepository, AFileWithoutEndIsReadNoFurtherThanTheLimit) {
  const std::string name = FreshName();
  const std::string path = Folder() + "/" + name + ".settings";
  fs::create_directories(Folder());
  // "self" is resolved by whoever opens the link, so the child reads its own page map.
  fs::create_symlink("/proc/self/pagemap", path);
  const int status = InChild([&] {
    // Should the reading not stop, the child runs out of memory rather than the machine. Sanitizer
    // builds reserve terabytes of shadow memory up front and get no cap.
    long pages = 0;
    // The first number in statm is the size of the process's address space in pages; multiplied by
    // the page size it gives bytes.
    std::ifstream("/proc/self/statm") >> pages;
    const std::uint64_t reserved =
        static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // 1 << 40 is one tebibyte. A process that has reserved less is taken for a plain build and
    // gets the cap.
    if (reserved < (std::uint64_t{1} << 40)) {
      // 2 GiB above what is already reserved, for the soft and the hard limit alike: ample for
      // reading 64 MB, yet small against the page map.
      const rlimit cap = {reserved + (std::uint64_t{2} << 30), reserved + (std::uint64_t{2} << 30)};
      ::setrlimit(RLIMIT_AS, &cap);
    }
    std::vector<KelReport> reports;
    KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
    KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
    const bool reported =
        reports.size() == 1 && reports[0].text.find(path + " is larger than 64 MB") != std::string::npos;
    return repo && reported && repo->Reload() == KelSettingRepository::kStorageFailed ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path)));
  fs::remove(path);
}

// What the last reading found: no file, then, once written, a clean one.
TEST(SettingRepository, TellsWhatTheFileWasFound) {
  const std::string name = FreshName();
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  // A missing file is a state of its own and no error: the repository opens and can be written.
  EXPECT_EQ(repo->GetFileState(), KelSettingRepository::FileMissing);
  int value[1] = {3};
  ASSERT_EQ(repo->WriteSetting("n", value, 1), 0);
  EXPECT_EQ(repo->GetFileState(), KelSettingRepository::FileClean);
  WriteFile(Folder() + "/" + name + ".settings", "i n 3\nnonsense\n");
  KelReportListenerScope quiet([](const KelReport&) {});
  // Reloading a damaged file still gives 0, because its readable lines were taken in; the file
  // state is what tells it from a clean one.
  ASSERT_EQ(repo->Reload(), 0);
  EXPECT_EQ(repo->GetFileState(), KelSettingRepository::FileDamaged);
  ASSERT_EQ(repo->WriteSetting("n", value, 1), 0);  // rewritten without the bad line
  EXPECT_EQ(repo->GetFileState(), KelSettingRepository::FileClean);
}

TEST(SettingRepository, OpeningRemovesTheTemporariesOfDeadWritersOnly) {
  const std::string name = FreshName();
  const std::string base = Folder() + "/" + name + ".settings";
  fs::create_directories(Folder());
  std::fflush(nullptr);
  // A child that ends at once and has been waited for leaves an id that belongs to no running
  // process.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string deadPid = std::to_string(dead);
  // The parent of the test process serves as a writer that is still alive.
  const std::string livePid = std::to_string(::getppid());
  // Both kinds of temporary are swept: the one for the settings file and the one for the copy of a
  // damaged original.
  const std::vector<std::string> removed = {base + ".tmp" + deadPid, base + ".corrupt.tmp" + deadPid};
  // Must stay: the file of a living process, one whose ending is not a number, one without an
  // ending, and two whose names merely resemble this repository's, with something before the name
  // or an extra letter after ".settings".
  const std::vector<std::string> kept = {base + ".tmp" + livePid, base + ".tmpnotapid", base + ".tmp",
                                         Folder() + "/other_" + name + ".settings.tmp" + deadPid,
                                         base + "x.tmp" + deadPid};
  for (const std::string& file : removed) WriteFile(file, "half written");
  for (const std::string& file : kept) WriteFile(file, "not ours");
  // The opening alone does the sweeping; nothing is written here.
  ASSERT_NE(KelSettingRepository::GetRepository(name.c_str()), nullptr);
  for (const std::string& file : removed) EXPECT_FALSE(fs::exists(file)) << file;
  for (const std::string& file : kept) {
    EXPECT_TRUE(fs::exists(file)) << file;
    fs::remove(file);
  }
}

TEST(SettingRepository, ACannotWriteReportNamesTheErrorOfTheFailingStep) {
  const std::string name = FreshName();
  const int status = InChild([&] {
    // Files may not grow past 16 bytes: the first write() of the temporary fails with EFBIG.
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored the write returns an error; the signal's default action would end the
    // child before it could report. The limit is set in the child because it holds for the whole
    // process.
    const struct rlimit small = {16, 16};
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string text;
    KelReportListenerScope watch([&](const KelReport& r) { text += r.text; });
    KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
    int value[1] = {1};
    const bool failed = repo && repo->WriteSetting("v", value, 1) == KelSettingRepository::kStorageFailed;
    // The report must carry the text for EFBIG, the error of the write itself, and not one from a
    // later call that changed errno.
    const bool named =
        text.find("cannot write " + repo->GetFilePath().Str() + ": " + std::strerror(EFBIG)) != std::string::npos;
    // A check that fails in the child does not reach the parent's test result, so the text is
    // printed to show what was reported instead.
    if (!named) std::fprintf(stderr, "report: %s\n", text.c_str());
    return failed && named ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

TEST(SettingRepository, ReportsNameTheLineOfTheFailingStep) {
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  const std::string damaged = FreshName("_damaged");
  // Also creates the settings folder, which the mkfifo below needs.
  WriteFile(Folder() + "/" + damaged + ".settings", "nonsense\n");
  const std::string fifo = FreshName("_fifo");
  ASSERT_EQ(::mkfifo((Folder() + "/" + fifo + ".settings").c_str(), 0644), 0);
  ASSERT_NE(KelSettingRepository::GetRepository(damaged.c_str()), nullptr);
  ASSERT_NE(KelSettingRepository::GetRepository(fifo.c_str()), nullptr);
  // Put in the way after the opening, so that the damaged file is reported first and the copy
  // fails only when the write wants to make it.
  WriteFile(Folder() + "/" + damaged + ".settings.corrupt/in the way", "");
  int value[1] = {1};
  EXPECT_LT(KelSettingRepository::GetRepository(damaged.c_str())->WriteSetting("v", value, 1), 0);
  ASSERT_EQ(reports.size(), 3u);
  // A set drops repeated line numbers, so three entries mean that the three reports came from
  // three different places.
  std::set<int> lines;
  for (const KelReport& r : reports) {
    EXPECT_EQ(r.source, "platform/KelSettingRepository");
    lines.insert(r.line);
  }
  EXPECT_EQ(lines.size(), 3u) << "damaged file, unreadable file and failed copy are three different steps";
  fs::remove_all(Folder() + "/" + damaged + ".settings.corrupt");
  fs::remove(Folder() + "/" + fifo + ".settings");
}

TEST(SettingRepository, AnUnreadableFileIsReportedAndMovedAsideOnWrite) {
  const std::string name = FreshName();
  const std::string path = Folder() + "/" + name + ".settings";
  fs::create_directories(path);  // a folder where the file should be cannot be read as one
  // Something inside the folder shows later that it was moved with its content and not deleted.
  WriteFile(path + "/inside", "kept");
  std::vector<KelReport> reports;
  KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
  KelSettingRepository* repo = KelSettingRepository::GetRepository(name.c_str());
  ASSERT_NE(repo, nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(path), std::string::npos) << reports[0].text;
  int value[1] = {3};
  // Unlike the refused cases above, nothing stands at the ".corrupt" path, so the folder can be
  // moved there and the write goes through.
  ASSERT_EQ(repo->WriteSetting("v", value, 1), 0);
  EXPECT_EQ(Read(path + ".corrupt/inside"), "kept");
  ASSERT_EQ(repo->Reload(), 0);
  EXPECT_EQ(repo->ReadSetting("v", value, 1), 1);
}

TEST(SettingRepository, AFailedWriteIsReportedAndChangesNothing) {
  const std::string blocker = Folder() + "/" + FreshName() + "_blocker";
  WriteFile(blocker, "a file where a folder should be");
  const int status = InChild([&] {
    // The folder would have to lie below a regular file, so it cannot be created. Changed in the
    // child alone, so that later tests keep their folder.
    setenv("ARBORIX_SETTINGS_DIR", (blocker + "/sub").c_str(), 1);
    int reports = 0;
    // Adds 1 for each report of kind Abend. The total of 1 below covers the opening and the write
    // together, so the missing folder alone must not be reported this way.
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
  // With XDG_CONFIG_HOME set the file is expected under it; without it, under .config in HOME.
  for (const Case& c : {Case{"xdg", base + "/xdg/arborix/fallback.settings"},
                        Case{nullptr, base + "/home/.config/arborix/fallback.settings"}}) {
    // The child keeps the environment changes to itself. It also keeps the "fallback" repository
    // out of the parent's memory, so the second round opens it anew and looks for the folder
    // again.
    const int status = InChild([&] {
      unsetenv("ARBORIX_SETTINGS_DIR");
      if (c.xdg)
        setenv("XDG_CONFIG_HOME", (base + "/" + c.xdg).c_str(), 1);
      else
        unsetenv("XDG_CONFIG_HOME");
      // Set in both rounds, so the first one also shows that XDG_CONFIG_HOME goes before HOME.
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
