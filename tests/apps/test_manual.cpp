// The manual page made from docs/arborix-browse.md: roff reads it without a warning, and it
// describes every option that the program's own usage lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "BrowseProcess.h"

namespace {

// Runs the command in a shell and returns its standard output; callers add 2>&1 to catch warnings
// too.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // A read may fill only part of the buffer, so just the n bytes received are added; 0 ends the
    // loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

const std::string kPage = ARBORIX_BROWSE_MAN_PAGE;

TEST(BrowseManual, RoffReadsThePageWithoutAWarning) {
  ASSERT_EQ(std::system("command -v groff >/dev/null"), 0) << "groff is needed: apt-get install groff-base";
  // With -ww groff gives all its warnings and with -z it prints no page, so whatever text comes
  // back is a complaint.
  EXPECT_EQ(Output("groff -man -Tutf8 -ww -z '" + kPage + "' 2>&1"), "");
  // The -P-cbou options keep overstriking and escape sequences for bold and underline out of the
  // text, so it can be searched as plain words. Long lines without hyphenation keep phrases in one
  // piece.
  const std::string page = Output("groff -man -Tascii -P-cbou -rLL=200n -rHY=0 '" + kPage + "' 2>&1");
  EXPECT_NE(page.find("NAME\n       arborix-browse - "), std::string::npos) << page;
  EXPECT_NE(page.find("SYNOPSIS\n           arborix-browse [OPTION]... [DIRECTORY]"), std::string::npos) << page;
}

TEST(BrowseManual, ThePageDescribesEveryOptionOfTheUsage) {
  ASSERT_EQ(std::system("command -v groff >/dev/null"), 0) << "groff is needed: apt-get install groff-base";
  const std::string page = Output("groff -man -Tascii -P-cbou -rLL=200n -rHY=0 '" + kPage + "' 2>&1");
  // The options that begin a tagged paragraph of the page: "       -p, --print".
  std::set<std::string> described;
  std::istringstream pageLines(page);
  for (std::string line; std::getline(pageLines, line);) {
    // Text indented further is skipped: an option merely mentioned there does not count as
    // described.
    if (line.rfind("       -", 0) != 0) continue;
    std::istringstream words(line);
    // Stops at the first word without a dash, so -p, --print gives both names but nothing of what
    // follows. The comma is cut off to match the usage.
    for (std::string word; words >> word && word[0] == '-';)
      described.insert(word.back() == ',' ? word.substr(0, word.size() - 1) : word);
  }
  const BrowseRun help = BrowseProcess::Run({"--help"});
  ASSERT_EQ(help.code, 0);
  std::istringstream lines(help.out);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    std::istringstream words(line);
    for (std::string word; words >> word && word[0] == '-';) {
      if (word.back() == ',') word.pop_back();
      ++options;
      EXPECT_TRUE(described.count(word)) << word << " is missing from the manual page";
    }
  }
  // Had the usage changed its indentation, the loop above would find no option and check nothing;
  // this makes that case fail.
  EXPECT_GE(options, 2) << help.out;
}

}  // namespace
