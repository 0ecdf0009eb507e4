/*
 * Drives a document watcher through saves and checks without sleeping: the test hands Check a time
 * that lies some intervals ahead. The root pointer tells whether a new document took over or the
 * old one stayed. The steps build on each other, because each check time is weighed against the
 * checks before it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "BrowseScratch.h"
#include "KelBrowseDocumentWatch.h"
#include "KelBrowseJsonValue.h"

namespace {

TEST(BrowseDocumentWatch, ASaveIsReadAtTheNextCheckAnInvalidOneKeepsTheLastGoodDocument) {
  BrowseScratch scratch;
  // As editors save: a new file renamed over the old one.
  const auto save = [&scratch](const std::string& text) {
    scratch.File("doc.json.new", text);
    // The rename replaces doc.json in one step, so that a reader finds either the old text or the
    // new one, whole.
    ASSERT_EQ(std::rename(scratch.Path("doc.json.new").c_str(), scratch.Path("doc.json").c_str()), 0);
  };
  save(R"({"a": 1})");
  KelBrowseDocumentWatch watch(scratch.Path("doc.json"));
  ASSERT_EQ(watch.Open(), "");
  const auto first = watch.Document().Root();
  // The time is taken anew at each call, so later(4) lies about two intervals after an earlier
  // later(2).
  const auto later = [](int intervals) {
    return KelBrowseDocumentWatch::Clock::now() + intervals * KelBrowseDocumentWatch::kInterval;
  };
  std::string problem;
  EXPECT_EQ(watch.Check(later(2), problem), KelBrowseDocumentWatch::Unchanged) << "the file did not change";
  EXPECT_EQ(watch.Document().Root(), first);

  save(R"({"a": 2})");
  // Hardly any time has passed since the previous later(2), less than an interval, so the save is
  // not noticed yet.
  EXPECT_EQ(watch.Check(later(2), problem), KelBrowseDocumentWatch::Unchanged) << "checked a moment ago";
  EXPECT_EQ(watch.Check(later(4), problem), KelBrowseDocumentWatch::Reloaded);
  EXPECT_EQ(problem, "");
  ASSERT_NE(watch.Document().Root(), first);
  EXPECT_EQ(KelBrowseJsonValue{watch.Document().Root()->root["a"].value()}.ScalarText(), "2");

  const auto good = watch.Document().Root();
  save("{\"a\": }");
  EXPECT_EQ(watch.Check(later(6), problem), KelBrowseDocumentWatch::Invalid);
  // Column 7 is the closing brace, where a value should stand. Only the start is compared, leaving
  // the rest of the wording to the parser.
  EXPECT_EQ(problem.rfind(scratch.Path("doc.json") + ":1:7: syntax error", 0), 0u) << problem;
  EXPECT_EQ(watch.Document().Root(), good);

  // F5: read again though nothing changed.
  save(R"({"a": 3})");
  ASSERT_EQ(watch.Check(later(8), problem), KelBrowseDocumentWatch::Reloaded);
  EXPECT_EQ(watch.Check(later(8), problem), KelBrowseDocumentWatch::Unchanged);
  // ReadSoon sets the interval aside as well: the check just before used the same later(8) and
  // answered Unchanged.
  watch.ReadSoon();
  EXPECT_EQ(watch.Check(later(8), problem), KelBrowseDocumentWatch::Reloaded);
}

}  // namespace
