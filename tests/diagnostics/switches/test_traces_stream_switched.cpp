// The debug trace stream under ARX_TRACES: each suite runs in a process of its own with the
// value it asserts (entries in tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DiagnosticsSupport.h"
#include "KelArxSwitches.h"
#include "KelArxTracesStream.h"
#include "KelEnvironment.h"
#include "KelHashTable.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KitModelObject.h"

namespace {

using diag::PathTable;
using diag::StdoutOf;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Null, meaning the switch is unset, gives false. The match is exact and case-sensitive, so
// "Stdout" would count as a folder name in the fixtures below.
bool IsStandardOutputValue(const char* value) {
  return value && (std::strcmp(value, "stdout") == 0 || std::strcmp(value, "console") == 0);
}

// --- ARX_TRACES on the standard output -----------------------------------------------------------

class ArxTracesStandardOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so a wrong environment
    // gives one clear message. The other trace switches must be unset too, because the tests
    // compare the whole captured output.
    ASSERT_FALSE(!IsStandardOutputValue(KelArxSwitches::ArxTraces()) || !diag::AllTraceSwitchesUnset())
        << "runs under ARX_TRACES=stdout or console";
  }
};

TEST_F(ArxTracesStandardOutput, LinesWriteEachFragmentAndEndTheLine) {
  EXPECT_TRUE(KelArxTracesStream::IsActive());
  int local = 0;
  // Expected addresses come from the same helper throughout, which keeps the pointer format in one
  // place.
  const std::string address = diag::Address(&local);
  struct Case {
    std::function<void()> write;
    std::string expected;
  };
  // Each line object is a temporary that ends with its statement, and the newline comes with it,
  // so a bare KelArxTracesLine() gives just "\n". Nothing is put between fragments: the null
  // pointer's "0x0" follows "rger" directly. The escape \x84 stops at the r, which is no hex
  // digit.
  const std::vector<Case> cases{
      {[] { KelArxTracesLine(); }, "\n"},
      {[&] { KelArxTracesLine() << "Added : " << -5 << " " << 7u << " " << static_cast<const void*>(&local); },
       "Added : -5 7 " + address + "\n"},
      {[] { KelArxTracesLine() << KelUnicodeString("\xc3\x84rger") << static_cast<const void*>(nullptr); },
       "\xc3\x84rger0x0\n"},
      {[] {
         // The hold outlives both lines, yet each still ends with its own newline: a hold does not
         // join lines.
         KelArxTracesHold hold;
         KelArxTracesLine() << "one";
         KelArxTracesLine() << "two";
       },
       "one\ntwo\n"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(StdoutOf(cases[i].write), cases[i].expected) << "case " << i;
}

// A hold that is alive suppresses both the caller's heading and the address line, while the items
// and the closing newline are still written.
TEST_F(ArxTracesStandardOutput, PathTableRecordHasItsHeadOnlyWhenNothingElseIsInProgress) {
  std::vector<KelUnicodeString> paths{"Doc1", "Doc1!-!PartA", "Doc2"};
  PathTable pathTable(paths);
  const std::string head = "Print KelHashTable with address " + diag::Address(&pathTable.table) + "\n";
  // The expected items come from the table helper itself. Checking that they start with "0 : "
  // makes sure that the comparisons below do not pass on an empty list.
  const std::string items = pathTable.ItemLines();
  ASSERT_EQ(items.substr(0, 4), "0 : ");
  struct Case {
    bool held;
    const char* heading;
    bool closing;
    std::string expected;
  };
  // A null heading adds no line of its own, so the second case starts directly with the address
  // line. The closing flag adds one newline after the items, held or not.
  const std::vector<Case> cases{
      {false, "AddExpandedNode", true, "AddExpandedNode\n" + head + items + "\n"},
      {false, nullptr, false, head + items},
      {true, "AddExpandedNode", true, items + "\n"},
      {true, nullptr, false, items},
  };
  for (const Case& c : cases) {
    const std::string written = StdoutOf([&] {
      if (c.held) {
        // The hold must share a block with the call, since it ends at the closing brace. That is
        // why the call is written out in both branches.
        KelArxTracesHold hold;
        KelArxTracesStream::PrintHashTable(&pathTable.table, c.heading, c.closing);
      } else {
        KelArxTracesStream::PrintHashTable(&pathTable.table, c.heading, c.closing);
      }
    });
    EXPECT_EQ(written, c.expected) << "held " << c.held << " heading " << (c.heading ? c.heading : "(null)");
  }
  // For a null table even the heading and the closing newline are left out.
  EXPECT_EQ(StdoutOf([] { KelArxTracesStream::PrintHashTable(nullptr, "heading", true); }), "");
}

TEST_F(ArxTracesStandardOutput, ControllerRecordListsBothCollectionsOfTheRegistry) {
  KelNavigController* controller = nullptr;
  // The constructor writes a record itself, under the heading "constructor". The expected text can
  // be built only afterwards, when the controller's address is known.
  const std::string constructed = StdoutOf([&] { controller = diag::NewController(); });
  const std::string head = "Print CONTROLLER with address " + diag::Address(controller) + "\n";
  EXPECT_EQ(constructed, "constructor\n" + head +
                             "_fastLookupCounter = 0\n"
                             "_ExpandedNodesFromImpl : size = 0\n"
                             "_ExpandedNodesFromPath : size = 0 value - key print\n"
                             "\n\n");

  KelNavigControllerPrivateData* data = controller->GetPvtData();
  ASSERT_NE(data, nullptr);
  KitModelObject_var first = KitModelObject::New({"Doc", "1"});
  KitModelObject_var second = KitModelObject::New({"Doc", "2"});
  KelUnicodeString firstPath("Doc1");
  KelUnicodeString secondPath("Doc2");
  ASSERT_TRUE(data->AddPathToMapAndUpdateSet(firstPath, first.get()));
  ASSERT_TRUE(data->AddPathToMapAndUpdateSet(secondPath, second.get()));
  // Two steps up and one down leave 1, so the record must show the current value and not the
  // number of calls.
  data->IncrementFastLookupCounter();
  data->IncrementFastLookupCounter();
  data->DecrementFastLookupCounter();

  std::string expected = "state\n" + head + "_fastLookupCounter = 1\n_ExpandedNodesFromImpl : size = 2\n";
  int index = 0;
  // Walking the controller's own collection gives the expected text the same order as the record,
  // whatever that order is.
  for (void* implementation : data->GetExpandedNodesFromImpl())
    expected += std::to_string(index++) + " : " + diag::Address(implementation) + "\n";
  expected += "_ExpandedNodesFromPath : size = 2 value - key print\n";
  // Numbering starts again at 0 for the second collection.
  index = 0;
  for (const auto& entry : data->GetExpandedNodesFromPath())
    expected += std::to_string(index++) + " : " + diag::Address(entry.second) + " " + entry.first.Str() + "\n";
  expected += "\n";
  EXPECT_EQ(StdoutOf([&] { KelArxTracesStream::PrintControllerState(controller, "state", false); }), expected);
  // The record already ends with one blank line; the closing flag adds a second newline.
  EXPECT_EQ(StdoutOf([&] { KelArxTracesStream::PrintControllerState(controller, "state", true); }), expected + "\n");
  EXPECT_EQ(StdoutOf([] { KelArxTracesStream::PrintControllerState(nullptr, "state", true); }), "");

  // The counter goes back to 0 and the registry is emptied before the release. The release runs
  // under StdoutOf, so anything written by the teardown stays out of the test's own output.
  data->DecrementFastLookupCounter();
  data->RemoveAllExpandedNodes();
  StdoutOf([&] { controller->Release(); });
}

TEST_F(ArxTracesStandardOutput, InstanceRecordShowsTheCachedPathWithoutComputingIt) {
  KitModelObject_var model = KitModelObject::New({"Doc", "1"});
  auto* instance = new KelNavigInstance(KelBaseUnknown_var(model.get()), nullptr);
  const std::string head = "Print INSTANCE with address " + diag::Address(instance) + "\n";
  const std::string reference = "Reference Impl : " + diag::Address(instance->GetReferenceImpl()) + "\n";
  ASSERT_NE(instance->GetPvtData(), nullptr);

  // The path was not computed yet, so the line ends after "Path : ". Computing it would ask the
  // model for its identifiers, which the call count of 0 rules out.
  EXPECT_EQ(StdoutOf([&] { KelArxTracesStream::PrintInstanceState(instance, "never computed", true); }),
            "never computed\n" + head + "Path : \n" + reference + "\n");
  EXPECT_EQ(model->GetIdentifiersCalls(), 0);

  // ResetPath marks the path obsolete but leaves its text. The model's identifiers then change to
  // Doc and 9, so a recomputed path would show up as "Doc9" instead of "Doc1".
  instance->GetPvtData()->SetPath("Doc1");
  instance->GetPvtData()->ResetPath();
  model->SetIdentifiers({"Doc", "9"});
  EXPECT_EQ(StdoutOf([&] { KelArxTracesStream::PrintInstanceState(instance, nullptr, false); }),
            head + "Path : Doc1\n" + reference)
      << "the obsolete path as it stands";
  EXPECT_EQ(model->GetIdentifiersCalls(), 0);
  EXPECT_EQ(StdoutOf([] { KelArxTracesStream::PrintInstanceState(nullptr, "heading", true); }), "");
  instance->Release();
}

TEST_F(ArxTracesStandardOutput, FastModeAddExpandedNodeWritesTheRecordPair) {
  KelNavigController* controller = nullptr;
  // Run under StdoutOf only to discard the constructor's record.
  StdoutOf([&] { controller = diag::NewController(); });
  KitModelObject_var model = KitModelObject::New({"Doc", "1"});
  auto* instance = new KelNavigInstance(KelBaseUnknown_var(model.get()), nullptr);
  // The fast lookup is on while a navigation transaction is started.
  controller->GetPvtData()->IncrementFastLookupCounter();

  int added = 0;
  const std::string written = StdoutOf([&] { added = controller->AddExpandedNode(instance); });
  EXPECT_EQ(added, 1);
  const std::string implementation = diag::Address(instance->GetReferenceImpl());
  // One call writes two records: the instance's under the heading, then the controller's without
  // one. The path is already filled in, joined from the identifiers "Doc" and "1", and the
  // controller already lists the new node in both collections. Of the two final newlines, one ends
  // the controller's record and one closes the pair.
  EXPECT_EQ(written,
            "AddExpandedNode with this instance\n"
            "Print INSTANCE with address " +
                diag::Address(instance) +
                "\n"
                "Path : Doc1\n"
                "Reference Impl : " +
                implementation +
                "\n"
                "Print CONTROLLER with address " +
                diag::Address(controller) +
                "\n"
                "_fastLookupCounter = 1\n"
                "_ExpandedNodesFromImpl : size = 1\n"
                "0 : " +
                implementation +
                "\n"
                "_ExpandedNodesFromPath : size = 1 value - key print\n"
                "0 : " +
                implementation +
                " Doc1\n"
                "\n"
                "\n");

  // Balances the increment above, so the controller is released with its counter at 0.
  controller->GetPvtData()->DecrementFastLookupCounter();
  StdoutOf([&] {
    controller->Release();
    instance->Release();
  });
}

// --- ARX_TRACES naming a folder ------------------------------------------------------------------

class ArxTracesFolder : public diag::FolderFixture {
 protected:
  void SetUp() override {
    const char* value = KelArxSwitches::ArxTraces();
    // The reverse of the condition in the fixture above: the switch must be set, and to neither of
    // the two standard output values. Past this check, value is not null and can be handed to
    // UseFolder.
    ASSERT_FALSE(!value || IsStandardOutputValue(value) || !diag::AllTraceSwitchesUnset())
        << "runs under ARX_TRACES set to a folder";
    ASSERT_TRUE(UseFolder(value)) << "ARX_TRACES lies outside ARBORIX_DIAG_SCRATCH";
  }
};

// One test only: the file is chosen once per process.
TEST_F(ArxTracesFolder, FirstOutputCreatesTheTimedFileAndLaterOutputsAppend) {
  // The folder is still empty here, so the file comes from the first output and not from the start
  // of the process.
  EXPECT_TRUE(diag::FolderEntries(_folder).empty());
  KelTimeRecord before{};
  // The two times bracket the first write. The seconds in the file name must lie between them, and
  // may equal both when everything happens within one second.
  KelGetCurrentTime(&before);
  // The capture stays open up to the last write, to show that nothing reaches the standard output
  // in this mode.
  CaptureStdout();
  KelArxTracesLine() << "first " << 1;
  KelTimeRecord after{};
  KelGetCurrentTime(&after);

  const auto entries = diag::FolderEntries(_folder);
  ASSERT_EQ(entries.size(), 1u);
  const std::string name = *entries.begin();
  const std::string suffix = "_ARX.txt";
  // Must hold before the subtractions below, which would wrap around for a shorter name. With
  // "1234_ARX.txt", 12 characters less 8 leave "1234".
  ASSERT_GT(name.size(), suffix.size());
  ASSERT_EQ(name.substr(name.size() - suffix.size()), suffix);
  const std::string seconds = name.substr(0, name.size() - suffix.size());
  // std::stoll throws when it finds no number, so the text is checked to be digits only first.
  ASSERT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos) << name;
  EXPECT_GE(std::stoll(seconds), before.time);
  EXPECT_LE(std::stoll(seconds), after.time);
  const std::filesystem::path file = _folder / name;
  // The line must be readable while the process still runs, before any later output.
  EXPECT_EQ(diag::ReadWholeFile(file), "first 1\n");

  std::vector<KelUnicodeString> paths{"Doc1"};
  PathTable pathTable(paths);
  KelArxTracesStream::PrintHashTable(&pathTable.table, "table", false);
  KelArxTracesLine() << "last";
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(diag::ReadWholeFile(file), "first 1\ntable\nPrint KelHashTable with address " +
                                           diag::Address(&pathTable.table) + "\n0 : Doc1\nlast\n");
  // The same single entry as after the first write: later output opened no second file.
  EXPECT_EQ(diag::FolderEntries(_folder), entries);
}

}  // namespace
