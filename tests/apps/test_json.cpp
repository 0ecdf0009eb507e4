/*
 * Follows a JSON text from the file to the screen: a document loads it, an entry root presents its
 * objects and arrays as folders and its scalars as files, and a tree over that root is printed.
 * Load returns an empty string or the problem, and after a failure the last good root stays. The
 * later tests run the program itself and compare its output, error text and exit code.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "BrowseProcess.h"
#include "BrowseScratch.h"
#include "KelBrowseJsonDocument.h"
#include "KelBrowsePrinter.h"
#include "KelBrowseTree.h"
#include "KelTextViewGraphNode.h"

namespace {

class BrowseJson : public testing::Test {
 protected:
  // Each call writes the same doc.json, so a second call in a test replaces the file under a
  // document already loaded.
  std::string Write(const std::string& text) {
    scratch.File("doc.json", text);
    return scratch.Path("doc.json");
  }
  static std::string Printed(const KelBrowseTree& tree) {
    std::ostringstream out;
    KelBrowsePrinter(out, false).Print(tree);
    return out.str();
  }
  // The printed lines below the root.
  static std::string Below(const KelBrowseTree& tree) {
    const std::string printed = Printed(tree);
    // Without a line break find gives npos, and npos + 1 wraps to 0, so the whole text would be
    // returned.
    return printed.substr(printed.find('\n') + 1);
  }

  BrowseScratch scratch;
};

TEST_F(BrowseJson, ObjectsAndArraysAreFoldersInTheDocumentsOrderScalarsShowTheirValues) {
  KelBrowseJsonDocument document(
      Write(R"({"zeta": 1, "list": [true, null, {"k": "v"}], "empty": {}, "alpha": -2.5e3})"));
  ASSERT_EQ(document.Load(), "");
  // The depth of -1 opens all levels, down to k inside the third element; a depth of 1 shows only
  // the members of the root.
  const KelBrowseTree tree(KelBrowseEntry::NewDocumentRoot("doc", document.Root()), -1);
  // The number is printed from its value, so -2.5e3 becomes -2500.0. The root is not counted:
  // list, [2] and empty are the 3 directories, and zeta, [0], [1], k and alpha the 5 files.
  EXPECT_EQ(Printed(tree),
            "doc\n"
            "|-- zeta: 1\n"
            "|-- list/\n"
            "|   |-- [0]: true\n"
            "|   |-- [1]: null\n"
            "|   `-- [2]/\n"
            "|       `-- k: \"v\"\n"
            "|-- empty/\n"
            "`-- alpha: -2500.0\n"
            "\n3 directories, 5 files\n");
}

TEST_F(BrowseJson, KeysAndStringsAreEscapedOneToOne) {
  // The first key decodes to a, the escape byte and b; the second holds a real backslash followed
  // by u001b. Showing the byte as \x1B and doubling the real backslash keeps the two keys apart on
  // the screen.
  KelBrowseJsonDocument document(Write("{\"a\\u001bb\": \"x\\u2028y\", \"a\\\\u001bb\": \"tab\\there\"}"));
  ASSERT_EQ(document.Load(), "");
  const KelBrowseTree tree(KelBrowseEntry::NewDocumentRoot("doc", document.Root()), 1);
  const std::string below = Below(tree);
  EXPECT_EQ(below.find('\x1b'), std::string::npos) << below;
  EXPECT_EQ(below.find("\u2028"), std::string::npos) << below;
  EXPECT_NE(below.find("|-- a\\x1Bb: \"x"), std::string::npos) << below;
  EXPECT_NE(below.find("`-- a\\\\u001bb: \"tab\\there\""), std::string::npos) << below;
}

TEST_F(BrowseJson, ReadingTheDocumentAgainKeepsTheNodesExpansionAndSelectionOfWhatStayed) {
  KelBrowseJsonDocument document(Write(R"({"a": {"b": {"c": 1}, "gone": 2}, "d": [1, 2], "e": "old"})"));
  ASSERT_EQ(document.Load(), "");
  const KelBrowseEntry_var root = KelBrowseEntry::NewDocumentRoot("doc", document.Root());
  KelBrowseTree tree(root, 1);
  // The tree starts with just its first level open, so a and then a/b are opened here; d stays
  // closed.
  tree.Toggle(tree.Find("a"));
  tree.Toggle(tree.Find("a/b"));
  KelTextViewGraphNode* b = tree.Find("a/b");
  KelTextViewGraphNode* d = tree.Find("d");
  KelTextViewGraphNode* e = tree.Find("e");
  ASSERT_TRUE(b && d && e);
  tree.SetCurrent(b);

  Write(R"({"new": 0, "a": {"b": {"c": 1, "c2": 3}}, "d": [1, 2], "e": "new"})");
  ASSERT_EQ(document.Load(), "");
  // The order matters: Load replaces the document, ShowDocument hands its new root to the entries,
  // and Refresh then brings the nodes in line with them. The expanded directories are passed along
  // so that a and a/b stay open.
  root->ShowDocument(document.Root());
  EXPECT_TRUE(tree.Refresh(tree.ExpandedDirectories()));

  EXPECT_EQ(tree.Find("a/b"), b) << "a node whose path of keys stayed is kept";
  EXPECT_EQ(tree.Find("d"), d);
  EXPECT_EQ(tree.Find("e"), e) << "a scalar whose value changed keeps its node, drawn with the new value";
  EXPECT_EQ(tree.Current(), b);
  // The closed d prints no elements and they are not counted: a, b and d are the 3 directories,
  // new, c, c2 and e the 4 files. The order is that of the new text, so new comes first.
  EXPECT_EQ(Below(tree),
            "|-- new: 0\n"
            "|-- a/\n"
            "|   `-- b/\n"
            "|       |-- c: 1\n"
            "|       `-- c2: 3\n"
            "|-- d/\n"
            "`-- e: \"new\"\n"
            "\n3 directories, 4 files\n");
}

// A thousand elements are listed one by one, while 2500 are grouped into ranges of 1000, the last
// one cut short at 2499. With 1000001 the ranges grow to a million, each split again into
// thousands, and the one element left over still gets a range of its own.
TEST_F(BrowseJson, AHugeArrayShowsRangesOfItsElementsThatOpenLikeFolders) {
  const struct {
    std::size_t elements;
    std::string below;   // how the root's entries print (the first of them, for the 1,000)
    std::string inside;  // a path of keys to the last element
  } cases[] = {
      {1000, "|-- [0]: 0\n|-- [1]: 0\n", "[999]"},
      {2500, "|-- [0-999]/\n|-- [1000-1999]/\n`-- [2000-2499]/\n\n3 directories, 0 files\n", "[2000-2499]/[2499]"},
      {1000001, "|-- [0-999999]/\n`-- [1000000-1000000]/\n\n2 directories, 0 files\n",
       "[0-999999]/[999000-999999]/[999999]"},
  };
  for (const auto& c : cases) {
    std::string text = "[";
    for (std::size_t i = 0; i < c.elements; ++i) text += i == 0 ? "0" : ",0";
    KelBrowseJsonDocument document(Write(text + "]"));
    ASSERT_EQ(document.Load(), "");
    KelBrowseTree tree(KelBrowseEntry::NewDocumentRoot("doc", document.Root()), 1);
    const std::string below = Below(tree);
    EXPECT_EQ(below.substr(0, c.below.size()), c.below) << c.elements;
    std::vector<KelBaseUnknown_var> opened;
    // The tree is open to its first level only, so the ranges on the way to the element have to be
    // opened before Find can reach its node.
    tree.Reveal({c.inside}, opened);
    KelTextViewGraphNode* last = tree.Find(c.inside);
    ASSERT_NE(last, nullptr) << c.inside;
    // The name is the part after the last slash: [2000-2499]/[2499] gives [2499]. The path [999]
    // has no slash, so rfind gives npos, npos + 1 is 0 and the whole path is used.
    EXPECT_EQ(KelBrowseTree::EntryOf(last)->DisplayName(), c.inside.substr(c.inside.rfind('/') + 1) + ": 0");
  }
}

TEST_F(BrowseJson, AnInvalidDocumentIsToldWithItsPlaceAndTheLastGoodOneStays) {
  const std::string path = Write(R"({"a": 1})");
  KelBrowseJsonDocument document(path);
  ASSERT_EQ(document.Load(), "");
  const auto good = document.Root();
  Write("{\"a\": 1,\n  \"b\": x}");
  const std::string problem = document.Load();
  EXPECT_EQ(problem.rfind(path + ":2:8: syntax error", 0), 0u) << problem;
  EXPECT_EQ(document.Root(), good);
}

// The 1100 nested arrays are well formed, so it is the depth alone that is refused. Nothing was
// loaded before in either case, so the root is null where a document with an earlier success would
// keep it.
TEST_F(BrowseJson, ProblemsBeforeParsingAreTold) {
  const struct {
    std::string text;   // empty: no file
    std::string words;  // what the message says after the path
  } cases[] = {
      {"", ": cannot read: No such file or directory"},
      {std::string(1100, '[') + std::string(1100, ']'), ": The JSON document was too deep"},
  };
  for (const auto& c : cases) {
    const std::string path = c.text.empty() ? scratch.Path("missing.json") : Write(c.text);
    KelBrowseJsonDocument document(path);
    const std::string problem = document.Load();
    EXPECT_EQ(problem.rfind(path + c.words, 0), 0u) << problem;
    EXPECT_EQ(document.Root(), nullptr);
  }
}

// With -L 1 the list stays closed and its two elements drop out of the count, so 4 files become 2.
TEST_F(BrowseJson, PrintOptionsApplyToADocument) {
  const std::string path = Write(R"({"name": "web", "listen": [80, 443], "debug": false, "tls": {}})");
  const struct {
    std::vector<std::string> options;
    std::string below;  // the lines after the root's
  } cases[] = {
      {{"--print"},
       "|-- name: \"web\"\n|-- listen/\n|   |-- [0]: 80\n|   `-- [1]: 443\n|-- debug: false\n`-- tls/\n"
       "\n2 directories, 4 files\n"},
      {{"--tree"},
       "|-- name: \"web\"\n|-- listen\n|   |-- [0]: 80\n|   `-- [1]: 443\n|-- debug: false\n`-- tls\n"
       "\n3 directories, 4 files\n"},  // tree counts the listed folder
      {{"--print", "-L", "1"},
       "|-- name: \"web\"\n|-- listen/\n|-- debug: false\n`-- tls/\n\n2 directories, 2 files\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back(path);
    // LC_ALL=C fixes the locale of the program, so that the output does not depend on the
    // environment of the tests.
    const BrowseRun run = BrowseProcess::Run(arguments, {"LC_ALL=C"});
    EXPECT_EQ(run.code, 0) << c.options.front();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, path + "\n" + c.below) << c.options.back();
  }
}

TEST_F(BrowseJson, PrintShowsTheDocumentOrTheProblemWithAnErrorCode) {
  const std::string path = Write(R"({"garden": {"roses": 3}})");
  const BrowseRun printed = BrowseProcess::Run({"--print", path}, {"LC_ALL=C"});
  EXPECT_EQ(printed.code, 0);
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(printed.out, path + "\n`-- garden/\n    `-- roses: 3\n\n1 directory, 1 file\n");

  Write("[1, 2");
  // The text ends after five characters, so the error is placed at column 6, just past them.
  // Nothing goes to standard output, and code 2 lets a script tell the failure.
  const BrowseRun refused = BrowseProcess::Run({"--print", path}, {"LC_ALL=C"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind("arborix-browse: " + path + ":1:6: syntax error", 0), 0u) << refused.err;
}

}  // namespace
