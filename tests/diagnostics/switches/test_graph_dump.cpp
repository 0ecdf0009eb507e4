// The graph dump. Whether the process runs in the development environment ("ARBORIX_DEVELOPMENT")
// is read once, and the dump counter is process-wide, so each suite runs in a process of its own
// (tests/CMakeLists.txt), in a working folder of its own, where the dump's folder "c:/temp" is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "KelErrorReport.h"
#include "KelMetaClass.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KitModelObject.h"
#include "KitTree.h"
#include "RedrawTestElements.h"

namespace {

// The path has no leading slash, so on a POSIX system it is relative: a folder named "c:" below
// the current working folder. The fixture does not delete the file, so it outlives a test, and
// Dump() therefore compares the content before and after.
const std::filesystem::path kDumpFile = "c:/temp/ARX_graph_dump.txt";

// A missing file reads as an empty string: the stream fails to open and both iterators are equal
// at once. Dump() relies on this when no dump has been written yet.
std::string ReadDump() {
  std::ifstream in(kDumpFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Unset, empty and "0" all mean outside development; other values, even "no", mean inside. The
// suites check this in SetUp, because a fatal failure there keeps the test body from running under
// the wrong configuration.
bool InDevelopment() {
  const char* stage = std::getenv("ARBORIX_DEVELOPMENT");
  return stage && *stage && std::string(stage) != "0";
}

class GraphDumpFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    // The order matters. In the cycle test R holds C and C holds R, so dropping `models` alone
    // would leave both alive. Children are cleared first, then the tree and the fixture's own
    // references go, and only then can the check for live objects succeed.
    for (KitModelObject_var& model : models) model->ClearChildren();  // cycles of children let go
    tree.reset();
    models.clear();
    EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
  }

  // Keeps a reference in `models` besides the one returned, so that TearDown can reach each model
  // made here and clear its children.
  KitModelObject_var Model(std::vector<std::string> strings) {
    models.push_back(KitModelObject::New(strings));
    return models.back();
  }
  KelNavigInstance* InstanceOf(KelBaseUnknown* node) {
    return RedrawTestTree::NodeElement(node)->GetAssociatedInstance();
  }
  KelNavigControllerPrivateData& Dumper() { return *tree->controller->GetPvtData(); }
  // What one dump adds to the file (without the four empty lines that start every dump but the first).
  std::string Dump() { return Dump(Dumper()); }
  // Returns what was appended when the old content is still the beginning of the new one, and
  // otherwise the whole file, as after a first dump that emptied it. With "X" before and "X", four
  // newlines and "Y" after, the result is "Y". Being static, it also serves a controller that is
  // not the fixture's.
  static std::string Dump(KelNavigControllerPrivateData& dumper) {
    const std::string before = ReadDump();
    dumper.DumpGraph();
    const std::string after = ReadDump();
    if (after.compare(0, before.size(), before) != 0) return after;
    std::string added = after.substr(before.size());
    if (added.compare(0, 4, "\n\n\n\n") == 0) added.erase(0, 4);
    return added;
  }

  RedrawJournal journal;
  std::vector<KitModelObject_var> models;
  // Declared after `journal`, whose address it takes: members are initialised in declaration order
  // and destroyed in reverse, so the journal exists for the tree's whole life.
  std::unique_ptr<RedrawTestTree> tree = std::make_unique<RedrawTestTree>(&journal);
};

class GraphDumpInDevelopment : public GraphDumpFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(InDevelopment()); }

  // Root with children PartA (expanded, with a leaf), B (collapsed, with a child never expanded).
  void MakeGarden() {
    KitModelObject_var root = Model({"Root"});
    KitModelObject_var partA = Model({"Part", "A"});
    KitModelObject_var leaf = Model({"Leaf"});
    KitModelObject_var b = Model({"B"});
    root->SetChildren({partA, b});
    partA->SetChildren({leaf});
    // This child gets a model but no AddNode, so it is known to B and absent from the tree. That
    // is what the dump has to leave out.
    b->SetChildren({Model({"Unexpanded"})});
    KelBaseUnknown* rootNode = tree->AddNode(root, nullptr);
    KelBaseUnknown* partNode = tree->AddNode(partA, rootNode);
    tree->AddNode(leaf, partNode);
    tree->AddNode(b, rootNode);
    // Only Part is recorded as expanded. Root keeps isExpanded:0 although its children are
    // written, so the flag does not decide whether the dump goes down.
    tree->controller->AddExpandedNode(InstanceOf(partNode));
  }
};

// Each level indents by four spaces. The strings are joined without a gap for the name, then
// repeated in parentheses with a "#" after each: {"Part", "A"} gives "PartA ( Part#A# )".
const char* const kGarden =
    "Root ( Root# ) isExpanded:0\n"
    "    PartA ( Part#A# ) isExpanded:1\n"
    "        Leaf ( Leaf# ) isExpanded:0\n"
    "    B ( B# ) isExpanded:0\n";

// Registered in its own process, so that its dumps are the process's first ones.
TEST_F(GraphDumpInDevelopment, TheFirstDumpEmptiesTheFileAndLaterOnesAppendAfterFourEmptyLines) {
  std::filesystem::create_directories(kDumpFile.parent_path());
  // The temporary stream is closed at the end of the statement, so the old text is on disk before
  // the dump starts.
  std::ofstream(kDumpFile) << "left over from an earlier run\n";
  MakeGarden();
  Dumper().DumpGraph();
  EXPECT_EQ(ReadDump(), kGarden);
  Dumper().DumpGraph();
  EXPECT_EQ(ReadDump(), std::string(kGarden) + "\n\n\n\n" + kGarden);
  // A controller without instances adds only the four empty lines.
  RedrawJournal otherJournal;
  // A second controller's first dump still begins with the empty lines, since the counter belongs
  // to the process and not to the controller.
  RedrawTestTree empty(&otherJournal);
  empty.controller->GetPvtData()->DumpGraph();
  EXPECT_EQ(ReadDump(), std::string(kGarden) + "\n\n\n\n" + kGarden + "\n\n\n\n");
}

TEST_F(GraphDumpInDevelopment, StartsFromTheRootOfTheFirstInstanceAndLeavesOutChildrenNeverExpanded) {
  MakeGarden();
  EXPECT_EQ(Dump(), kGarden);
}

TEST_F(GraphDumpInDevelopment, AChildLeadingBackToAnAncestorIsWrittenOnceMarkedAsACycle) {
  KitModelObject_var root = Model({"R"});
  KitModelObject_var child = Model({"C"});
  KitModelObject_var sibling = Model({"S"});
  root->SetChildren({child, sibling});
  // Closes the loop R, C, R. The second R is written at depth two with the mark and not entered
  // again, and the walk then returns to S at depth one.
  child->SetChildren({root});
  KelBaseUnknown* rootNode = tree->AddNode(root, nullptr);
  tree->AddNode(child, rootNode);
  tree->AddNode(sibling, rootNode);
  EXPECT_EQ(Dump(),
            "R ( R# ) isExpanded:0\n"
            "    C ( C# ) isExpanded:0\n"
            "        R ( R# ) isExpanded:0 !# Cycle #!\n"
            "    S ( S# ) isExpanded:0\n");
}

TEST_F(GraphDumpInDevelopment, ANodeWithoutNavigateObjectIsOneLineWithoutChildrenAndItsSiblingsFollow) {
  KitModelObject_var root = Model({"R"});
  const auto opaque = KelMake<KelEventSubscriber>();
  KitModelObject_var after = Model({"After"});
  root->SetChildren({opaque.get(), after});
  KelBaseUnknown* rootNode = tree->AddNode(root, nullptr);
  tree->AddNode(KelBaseUnknown_var(opaque), rootNode);
  tree->AddNode(after, rootNode);
  EXPECT_EQ(Dump(),
            "R ( R# ) isExpanded:0\n"
            "     (  !# Name Not Accessible #!\n"
            "    After ( After# ) isExpanded:0\n");
}

TEST_F(GraphDumpInDevelopment, AThousandLevelChainIsDumpedWithoutExhaustingTheStack) {
  const int levels = 1000;
  KitModelObject_var father = Model({"level0"});
  KelBaseUnknown* node = tree->AddNode(father, nullptr);
  for (int level = 1; level < levels; ++level) {
    KitModelObject_var child = Model({"level" + std::to_string(level)});
    father->SetChildren({child});
    node = tree->AddNode(child, node);
    father = child;
  }
  const std::string dump = Dump();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), levels);
  // Level 999 is indented by 4 * 999 = 3996 spaces. Comparing the whole last line shows that the
  // depth is still right at the bottom of the chain.
  const std::string last = std::string(4 * (levels - 1), ' ') + "level999 ( level999# ) isExpanded:0\n";
  // Without this check a short dump would make the unsigned subtraction below wrap, and substr
  // would throw instead of reporting a plain failure.
  ASSERT_GE(dump.size(), last.size());
  EXPECT_EQ(dump.substr(dump.size() - last.size()), last);
}

TEST_F(GraphDumpInDevelopment, ATreeBuiltByTheLibraryThroughTheReferenceViewIsDumpedAsTheViewShowsIt) {
  KitTree shown;
  KitModelObject_var root = Model({"Doc", "1"});
  KitModelObject_var part = Model({"Part", "A"});
  root->SetChildren({part, Model({"Other"})});
  part->SetChildren({Model({"Leaf"})});
  KelINavigContainer_var(shown.container)->AddRoot(KelBaseUnknown_var(root.get()));
  shown.view.Expand(shown.view.Roots()[0]);
  // Part is node 1 only once the root has been expanded, so the two calls cannot be swapped. The
  // rendered text is asserted first, to fix what the dump is compared with.
  shown.view.Expand(shown.view.Nodes()[1]);
  ASSERT_EQ(shown.view.Render(), "[-] Doc 1\n  [-] Part A\n    [ ] Leaf\n  [ ] Other\n");
  EXPECT_EQ(Dump(*shown.controller->GetPvtData()),
            "Doc1 ( Doc#1# ) isExpanded:1\n"
            "    PartA ( Part#A# ) isExpanded:1\n"
            "        Leaf ( Leaf# ) isExpanded:0\n"
            "    Other ( Other# ) isExpanded:0\n");
}

// A plain TEST without the fixture, so it checks the environment itself. The statement runs in a
// child process, whose error output must contain the given text.
TEST(GraphDumpInDevelopmentDeathTest, APrivateDataWithoutControllerHasNoInstanceTableToDump) {
  ASSERT_TRUE(InDevelopment());
  KelNavigControllerPrivateData alone;
  EXPECT_DEATH(alone.DumpGraph(), "associated_instances");
}

class GraphDumpOutsideDevelopment : public GraphDumpFixture {
 protected:
  void SetUp() override { ASSERT_FALSE(InDevelopment()); }
};

TEST_F(GraphDumpOutsideDevelopment, WritesNothingAndReportsTheForbiddenUse) {
  // With a node in the tree, the missing file cannot be put down to an empty graph.
  tree->AddNode(Model({"Root"}), nullptr);
  std::vector<KelReport> reports;
  {
    // The listener is confined to this block, so it is gone before the reports are examined.
    KelReportListenerScope watch([&](const KelReport& report) { reports.push_back(report); });
    Dumper().DumpGraph();
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, KelReport::Abend);
  EXPECT_EQ(reports[0].text, "forbidden functionnality outside development environment");
  EXPECT_FALSE(std::filesystem::exists(kDumpFile.parent_path()));
}

}  // namespace
