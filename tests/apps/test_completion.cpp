/*
 * Completes typed paths against a real folder tree and joins relative paths to a base. In these
 * cases Complete returns the text as far as it is certain, and fills choices when several names
 * fit.
 */
#include <gtest/gtest.h>

#include "BrowseScratch.h"
#include "KelBrowseCompletion.h"

namespace {

TEST(BrowseCompletion, CompletesTheLastName) {
  BrowseScratch scratch;
  scratch.Folder("src/main");
  scratch.Folder("src/manual");
  scratch.Folder("src/.git");
  scratch.File("src/readme");
  scratch.File("src/mark");
  const std::string base = scratch.Root();
  // src/ma fits main, manual and mark, which share no more than ma, so the text stays as typed and
  // the three are offered in order of name. One more letter, src/man, leaves manual alone and
  // completes it.
  const struct {
    std::string typed;
    std::string completed;
    std::vector<std::string> choices;
  } cases[] = {
      {"src/r", "src/readme", {}},
      {"src/mai", "src/main/", {}},  // a folder gets its '/'
      {"src/ma", "src/ma", {"main", "manual", "mark"}},
      {"src/man", "src/manual/", {}},
      {"sr", "src/", {}},
      {"src/.", "src/.git/", {}},  // hidden when asked for
      {"src/x", "src/x", {}},      // nothing fits
      {"nowhere/a", "nowhere/a", {}},
      {base + "/src/re", base + "/src/readme", {}},  // from the root of the file system
  };
  for (const auto& c : cases) {
    std::vector<std::string> choices;
    EXPECT_EQ(KelBrowseCompletion::Complete(c.typed, base, choices), c.completed) << c.typed;
    EXPECT_EQ(choices, c.choices) << c.typed;
  }
}

TEST(BrowseCompletion, ResolvesRelativePaths) {
  EXPECT_EQ(KelBrowseCompletion::Resolve("a/b", "/base"), "/base/a/b");
  // The base / already ends in a slash, so joining must not add another and give //a.
  EXPECT_EQ(KelBrowseCompletion::Resolve("a", "/"), "/a");
  EXPECT_EQ(KelBrowseCompletion::Resolve("/etc", "/base"), "/etc");
  EXPECT_EQ(KelBrowseCompletion::Resolve("", "/base"), "/base");
}

}  // namespace
