/*
 * Checks the two functions that shorten text to a number of terminal columns, one cutting the end
 * and one the start. Each result is compared with exact text and then measured, so it cannot be
 * wider than its space.
 */
#include <gtest/gtest.h>

#include "BrowseUtf8.h"
#include "KelBrowseScreen.h"

namespace {

class BrowseScreenFit : public BrowseUtf8 {};

TEST_F(BrowseScreenFit, ANameThatDoesNotFitEndsInAnEllipsis) {
  const struct {
    const char* text;
    int width;
    bool unicode;
    const char* shown;
  } cases[] = {
      {"garden", 6, true, "garden"},   {"garden", 5, true, "gard\u2026"},
      {"garden", 5, false, "gard~"},   {"garden", 1, true, "\u2026"},
      {"garden", 0, true, ""},         {"日本語", 5, true, "日本\u2026"},  // two columns a character
      {"日本語", 4, true, "日\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KelBrowseScreen::FitEnd(c.text, c.width, c.unicode), c.shown) << c.text << " in " << c.width;
    // At most, not equal: at width 4 a second two-column character would leave no room for the
    // ellipsis, so the result fills only 3.
    EXPECT_LE(KelBrowseScreen::Width(KelBrowseScreen::FitEnd(c.text, c.width, c.unicode)), c.width);
  }
}

TEST_F(BrowseScreenFit, APathIsShortenedFromItsStart) {
  const struct {
    const char* path;
    int width;
    const char* shown;
  } cases[] = {
      {"/usr/share/doc/x", 16, "/usr/share/doc/x"},
      {"/usr/share/doc/x", 15, "\u2026/share/doc/x"},
      {"/usr/share/doc/x", 12, "\u2026/doc/x"},
      {"/usr/share/doc/x", 3, "\u2026/x"},
      {"/usr/share/doc/long-name", 6, "\u2026-name"},  // no whole name fits: the end of the last
      {"/usr/share/doc/x", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KelBrowseScreen::FitStart(c.path, c.width, true), c.shown) << c.path << " in " << c.width;
    EXPECT_LE(KelBrowseScreen::Width(KelBrowseScreen::FitStart(c.path, c.width, true)), c.width);
  }
}

}  // namespace
