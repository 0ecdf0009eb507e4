// The trace channels under their switches: each suite runs in a process of its own with the
// configuration it asserts (entries in tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DiagnosticsSupport.h"
#include "KelARXTrace.h"
#include "KelArxSwitches.h"
#include "KelNavigInstance.h"
#include "KitModelObject.h"

namespace {

using diag::ExpectNoChannel;
using diag::StdoutOf;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// --- Level 2: output channel on the standard output ----------------------------------------------

class TraceLevel2 : public ::testing::Test {
 protected:
  // The condition lists each way the configuration can be wrong: another level, the instance
  // switch present, or ArxTraces given. Any one of them fails the assertion and skips the test
  // body.
  void SetUp() override {
    ASSERT_FALSE(KelArxSwitches::TracesLevel() != 2 || !diag::IsUnset("KelARXTracesInst") ||
                 KelArxSwitches::ArxTraces())
        << "runs under KelARXTracesLevel=2 alone";
  }
};

TEST_F(TraceLevel2, ControllerLinesExactAndOnlyTheOutputChannel) {
  ExpectNoChannel();
  KelNavigController* controller = nullptr;
  // The controller is created inside the capture because its constructor already writes. No
  // channel existed before it, so the constructor must also have made the trace object.
  const std::string constructed = StdoutOf([&] { controller = diag::NewController(); });
  // Taken while the controller is alive, since the id is read from it and the destructor's lines
  // are compared later. The tag brings its own leading space, so two spaces follow the brace in
  // the expected text.
  const std::string tag = diag::ControllerTag(controller);
  EXPECT_EQ(constructed, "KelNavigController::KelNavigController{ " + tag + "\n" +
                             "KelNavigController::KelNavigController} " + tag + "\n");
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->IsOutActive(), 1);
  EXPECT_EQ(out->IsErrActive(), 0);
  EXPECT_EQ(KelARXTrace::GetARXTraceErrAct(), nullptr);
  EXPECT_EQ(KelARXTrace::GetARXTraceFlwAct(), nullptr);
  const std::string destroyed = StdoutOf([&] { controller->Release(); });
  EXPECT_EQ(destroyed, "KelNavigController::~KelNavigController{ " + tag + "\n" +
                           "KelNavigController::~KelNavigController} " + tag + "\n");
  ExpectNoChannel();
}

TEST_F(TraceLevel2, PrintFormatsAndAddsNothing) {
  // INIT makes the trace object without a controller; the DELETE at the end of the test gives it
  // back, so the next test again starts without a channel.
  KelARXTrace::KelARXTrace_INIT();
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  ASSERT_NE(out, nullptr);
  struct Case {
    std::function<void()> print;
    std::string expected;
  };
  const std::vector<Case> cases{
      {[&] { out->Print("plain text"); }, "plain text"},
      {[&] { out->Print("%d|%s|%u\n", -3, "abc", 7u); }, "-3|abc|7\n"},
      {[&] { out->Print("100%%\t\\n\n"); }, "100%\t\\n\n"},
      {[&] { out->Print("%s", ""); }, ""},
      {[&] { out->Print("\xc3\x84rger %c\n", 'x'); }, "\xc3\x84rger x\n"},
  };
  // Only the format directives change: "%%" becomes one percent sign, while the tab, the backslash
  // followed by "n" and the UTF-8 bytes come out as given. Neither a newline nor a prefix is
  // added, and an empty string writes nothing.
  for (const Case& c : cases) EXPECT_EQ(StdoutOf(c.print), c.expected);
  KelARXTrace::KelARXTrace_DELETE();
}

TEST_F(TraceLevel2, TextsLongerThanTheFormatBufferAreWrittenWhole) {
  KelARXTrace::KelARXTrace_INIT();
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  ASSERT_NE(out, nullptr);
  // Lengths of the whole text: the buffer holds 1023 characters and the terminating zero.
  for (const std::size_t length : {1023u, 1024u, 1025u, 5000u}) {
    std::string body;
    // Four characters are kept for "<", ">", the digit and the newline: length 1023 gives a body
    // of 1019 and the digit 3. The repeating alphabet makes a lost or doubled stretch visible in
    // the comparison.
    for (std::size_t i = 0; body.size() < length - 4; ++i) body += static_cast<char>('a' + i % 26);
    const std::string expected = "<" + body + ">" + std::to_string(length % 10) + "\n";
    ASSERT_EQ(expected.size(), length);
    EXPECT_EQ(StdoutOf([&] { out->Print("<%s>%d\n", body.c_str(), static_cast<int>(length % 10)); }), expected)
        << "length " << length;
  }
  KelARXTrace::KelARXTrace_DELETE();
}

TEST_F(TraceLevel2, TraceObjectLivesFromTheFirstControllerToTheLast) {
  // The controllers write their own lines at this level; they are captured and dropped because
  // only the life of the trace object matters here.
  CaptureStdout();
  ExpectNoChannel();
  KelNavigController* first = diag::NewController();
  KelARXTrace* trace = KelARXTrace::GetARXTraceOutAct();
  EXPECT_NE(trace, nullptr);
  KelNavigController* second = diag::NewController();
  EXPECT_EQ(KelARXTrace::GetARXTraceOutAct(), trace);
  first->Release();
  EXPECT_EQ(KelARXTrace::GetARXTraceOutAct(), trace) << "the second controller still uses it";
  second->Release();
  EXPECT_EQ(KelARXTrace::GetARXTraceOutAct(), nullptr);
  GetCapturedStdout();
}

TEST_F(TraceLevel2, InitAndDeleteCountTheUsers) {
  KelARXTrace::KelARXTrace_INIT();
  KelARXTrace::KelARXTrace_INIT();
  KelARXTrace* trace = KelARXTrace::GetARXTraceOutAct();
  ASSERT_NE(trace, nullptr);
  // After two INITs the counter reads 1, one less than the number of users. AddRefTrace raises it
  // to 2 and ReleaseTrace brings it back to 1, so the pair leaves the balance alone and exactly
  // two DELETEs are still needed.
  EXPECT_EQ(trace->AddRefTrace(), 1) << "the value before";
  EXPECT_EQ(trace->ReleaseTrace(), 2) << "the value before";
  KelARXTrace::KelARXTrace_DELETE();
  EXPECT_EQ(KelARXTrace::GetARXTraceOutAct(), trace);
  KelARXTrace::KelARXTrace_DELETE();
  EXPECT_EQ(KelARXTrace::GetARXTraceOutAct(), nullptr);
  KelARXTrace::KelARXTrace_DELETE();
  EXPECT_EQ(KelARXTrace::GetARXTraceOutAct(), nullptr) << "one delete too many changes nothing";
}

TEST_F(TraceLevel2, ControllerAndInstanceLines) {
  CaptureStdout();
  // Besides being printed, this controller keeps the output channel alive for the whole test, so
  // it is released last.
  KelNavigController* controller = diag::NewController();
  GetCapturedStdout();
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  ASSERT_NE(out, nullptr);

  KitModelObject_var named = KitModelObject::New({"A", "B"});
  KitModelObject_var empty = KitModelObject::New({});
  KitModelObject_var silent = KitModelObject::New({"never"});
  // Makes the model give no identifiers at all, which differs from giving an empty list: the empty
  // list prints the instance tag and "No-Text", this one prints neither tag nor text, only head
  // and tail.
  silent->SetNullIdentifiers(true);
  KelNavigInstance* namedInstance = new KelNavigInstance(KelBaseUnknown_var(named.get()), nullptr);
  KelNavigInstance* emptyInstance = new KelNavigInstance(KelBaseUnknown_var(empty.get()), nullptr);
  KelNavigInstance* silentInstance = new KelNavigInstance(KelBaseUnknown_var(silent.get()), nullptr);
  const auto inst = [](KelNavigInstance* instance) { return " INST(i" + std::to_string(instance->GetId()) + ")="; };

  const std::string tag = diag::ControllerTag(controller);
  struct Case {
    std::function<void()> print;
    std::string expected;
  };
  // A null head or tail is left out, while a null controller or instance suppresses the whole
  // line, head and tail included. Each identifier is followed by a space, so {"A", "B"} prints as
  // "A B " before the tail.
  const std::vector<Case> cases{
      {[&] { out->PrintController(controller, "head", "tail\n"); }, "head" + tag + "tail\n"},
      {[&] { out->PrintController(controller, nullptr, nullptr); }, tag},
      {[&] { out->PrintController(nullptr, "head", "tail\n"); }, ""},
      {[&] { out->PrintInst(namedInstance, nullptr, "H", "T\n"); }, "H" + inst(namedInstance) + "A B T\n"},
      {[&] { out->PrintInst(emptyInstance, nullptr, "H", "T\n"); }, "H" + inst(emptyInstance) + "No-TextT\n"},
      {[&] { out->PrintInst(namedInstance, nullptr, nullptr, nullptr); }, inst(namedInstance) + "A B "},
      {[&] { out->PrintInst(silentInstance, nullptr, "H", "T\n"); }, "HT\n"},
      {[&] { out->PrintInst(nullptr, nullptr, "H", "T\n"); }, ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(StdoutOf(cases[i].print), cases[i].expected) << "case " << i;

  // Releasing the controller writes its destructor lines, which are kept out of the test's output.
  CaptureStdout();
  namedInstance->Release();
  emptyInstance->Release();
  silentInstance->Release();
  controller->Release();
  GetCapturedStdout();
}

// --- Levels 3 and 4: a file in the folder KelTraceDir --------------------------------------------

class TraceToFile : public diag::FolderFixture {
 protected:
  // The configuration is checked before UseFolder, which empties and recreates the folder.
  // UseFolder refuses a folder outside the scratch folder, and then nothing is touched.
  void SetUp() override {
    const int level = KelArxSwitches::TracesLevel();
    ASSERT_FALSE((level != 3 && level != 4) || !KelArxSwitches::TraceDir() || !diag::IsUnset("KelARXTracesInst"))
        << "runs under KelARXTracesLevel=3 or 4 with KelTraceDir";
    ASSERT_TRUE(UseFolder(KelArxSwitches::TraceDir())) << "KelTraceDir lies outside ARBORIX_DIAG_SCRATCH";
  }
};

TEST_F(TraceToFile, WritesIntoTheFolderAndFlushesEachText) {
  // One body serves both configurations: level 3 opens the error channel and its file, level 4 the
  // output channel and its file. The other channel has to stay null in either case.
  const bool errorLevel = KelArxSwitches::TracesLevel() == 3;
  const std::string name = errorLevel ? "FICARXERR.txt" : "FICARXOUT.txt";
  const std::filesystem::path file = _folder / name;
  { std::ofstream(file) << "left by an earlier run\n"; }

  KelARXTrace::KelARXTrace_INIT();
  KelARXTrace* trace = errorLevel ? KelARXTrace::GetARXTraceErrAct() : KelARXTrace::GetARXTraceOutAct();
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->IsErrActive(), errorLevel ? 1 : 0);
  EXPECT_EQ(trace->IsOutActive(), errorLevel ? 0 : 1);
  EXPECT_EQ(errorLevel ? KelARXTrace::GetARXTraceOutAct() : KelARXTrace::GetARXTraceErrAct(), nullptr);
  EXPECT_EQ(KelARXTrace::GetARXTraceFlwAct(), nullptr);
  EXPECT_EQ(diag::FolderEntries(_folder), std::set<std::string>{name});
  EXPECT_EQ(diag::ReadWholeFile(file), "") << "emptied when the trace object is made";

  // Both standard streams are captured to show that the text goes to the file alone.
  CaptureStdout();
  CaptureStderr();
  trace->Print("one %d\n", 1);
  // The file is read back while the trace object still has it in use, so the text can only be
  // there if it was flushed.
  EXPECT_EQ(diag::ReadWholeFile(file), "one 1\n");
  // There is no newline here, so flushing at line ends would not be enough to make this text
  // appear.
  trace->Print("two");
  EXPECT_EQ(diag::ReadWholeFile(file), "one 1\ntwo");
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(GetCapturedStdout(), "");
  KelARXTrace::KelARXTrace_DELETE();

  EXPECT_EQ(diag::FolderEntries(_folder), std::set<std::string>{name});
  // On a POSIX system a backslash is an ordinary character in a name. A path joined with one would
  // create a file beside the folder, with the backslash in its name, so the parent folder is
  // searched for such entries.
  for (const std::string& entry : diag::FolderEntries(_folder.parent_path()))
    EXPECT_EQ(entry.find('\\'), std::string::npos) << entry;
  EXPECT_EQ(diag::ReadWholeFile(file), "one 1\ntwo");
}

class TraceFileWithoutFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(KelArxSwitches::TracesLevel() != 4 || KelArxSwitches::TraceDir() || !diag::IsUnset("KelARXTracesInst"))
        << "runs under KelARXTracesLevel=4 without KelTraceDir";
  }
};

TEST_F(TraceFileWithoutFolder, ChannelOnAndNothingWritten) {
  // A file name used without a folder would land in the working folder, so its entries are
  // compared before and after.
  const auto entriesBefore = diag::FolderEntries(std::filesystem::current_path());
  CaptureStdout();
  CaptureStderr();
  KelNavigController* controller = diag::NewController();
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  // The channel exists even though it has nowhere to write: callers get an object they can print
  // to, and the text is dropped silently.
  ASSERT_NE(out, nullptr);
  out->Print("lost %d\n", 1);
  controller->Release();
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(diag::FolderEntries(std::filesystem::current_path()), entriesBefore);
}

// --- Level 0 with the flow switch: the flow channel alone, on the standard error -----------------

class TraceFlowOnly : public ::testing::Test {
 protected:
  // The level must be given explicitly. Reading 0 from TracesLevel is not proof of that, since a
  // text that is not a number also reads as 0.
  void SetUp() override {
    ASSERT_FALSE(diag::IsUnset("KelARXTracesLevel") || KelArxSwitches::TracesLevel() != 0 ||
                 KelArxSwitches::TracesInst() == 0)
        << "runs under KelARXTracesLevel=0 and KelARXTracesInst set";
  }
};

TEST_F(TraceFlowOnly, OnlyTheFlowChannelWritesToTheStandardError) {
  // The constructor's lines belong to the output channel, which level 0 leaves off, so nothing may
  // reach the standard output even though a channel is open.
  CaptureStdout();
  KelNavigController* controller = diag::NewController();
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(KelARXTrace::GetARXTraceErrAct(), nullptr);
  EXPECT_EQ(KelARXTrace::GetARXTraceOutAct(), nullptr);
  KelARXTrace* flow = KelARXTrace::GetARXTraceFlwAct();
  ASSERT_NE(flow, nullptr);
  // The first capture was ended by reading it, so a new one can start. Both streams are watched
  // now, to show that the text goes to the standard error and is not repeated on the standard
  // output.
  CaptureStdout();
  CaptureStderr();
  flow->Print("flow %s\n", "x");
  EXPECT_EQ(GetCapturedStderr(), "flow x\n");
  EXPECT_EQ(GetCapturedStdout(), "");
  controller->Release();
  EXPECT_EQ(KelARXTrace::GetARXTraceFlwAct(), nullptr);
}

// --- A level that is not a number ----------------------------------------------------------------

class TraceLevelNotNumber : public ::testing::Test {
 protected:
  // Looks at the raw variable, because the converted level could not tell "0" from a word. An
  // empty value passes as well: its first character is the terminating zero, not a digit.
  void SetUp() override {
    const char* level = std::getenv("KelARXTracesLevel");
    ASSERT_FALSE(!level || (level[0] >= '0' && level[0] <= '9') || !diag::IsUnset("KelARXTracesInst"))
        << "runs under a KelARXTracesLevel that does not start with a number";
  }
};

TEST_F(TraceLevelNotNumber, CountsAsZero) {
  EXPECT_EQ(KelArxSwitches::TracesLevel(), 0);
  CaptureStdout();
  CaptureStderr();
  KelNavigController* controller = diag::NewController();
  // Checked while a controller is alive, when a channel would exist if the level asked for one.
  // Before the first controller the getters return null under an active level too, so that would
  // prove nothing.
  ExpectNoChannel();
  controller->Release();
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(GetCapturedStdout(), "");
}

}  // namespace
