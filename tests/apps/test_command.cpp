/*
 * Covers the way of a command from the text of a setting to a finished program: Words splits the
 * text, Run starts the words and waits for the end, and Found tells whether a program can be run
 * at all. Words answers true or false and explains a failure through its error parameter, while
 * Run returns the explanation itself, empty for success.
 */
#include <gtest/gtest.h>

#include "KelBrowseCommand.h"

namespace {

// Quotes group characters and then vanish, so '' still yields an empty word. A backslash outside
// quotes takes the next character as it is; inside double quotes it does so for a quote, but stays
// in place before an n.
TEST(BrowseCommand, SplitsASettingIntoWordsWithoutAShell) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"less", {"less"}},
      {"  less   -R\t-S ", {"less", "-R", "-S"}},
      {"vim '+set nu' \"a b\"", {"vim", "+set nu", "a b"}},
      {"ed a\\ b \\'", {"ed", "a b", "'"}},
      {"x \"in \\\"quotes\\\" \\n\"", {"x", "in \"quotes\" \\n"}},
      {"x ''", {"x", ""}},
      {"x $(rm -rf ~) ; y | z", {"x", "$(rm", "-rf", "~)", ";", "y", "|", "z"}},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(KelBrowseCommand::Words(text, words, error)) << text;
    EXPECT_EQ(words, expected) << text;
    EXPECT_EQ(error, "") << text;
  }
}

// The message repeats the whole setting, blanks included. Blank text fails as empty text does,
// since neither holds a first word to run.
TEST(BrowseCommand, ABadSettingSaysWhy) {
  const std::pair<std::string, std::string> cases[] = {
      {"less 'open", "an open quote in 'less 'open'"},
      {"less \"open", "an open quote in 'less \"open'"},
      {"   ", "no program named in '   '"},
      {"", "no program named in ''"},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(KelBrowseCommand::Words(text, words, error)) << text;
    EXPECT_EQ(error, expected) << text;
  }
}

// The $$ is expanded by the sh that the words themselves name, so that shell ends itself with
// SIGTERM, number 15.
TEST(BrowseCommand, RunsTheWordsAsTheyAre) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"true"}, ""},
      // Each word reaches the program whole: nothing is read as shell syntax.
      {{"test", "a;b $(x)", "=", "a;b $(x)"}, ""},
      {{"false"}, "'false' ended with code 1"},
      {{"sh", "-c", "kill -TERM $$"}, "'sh' was ended by signal 15"},
      {{"/no/such/program"}, "cannot run '/no/such/program': No such file or directory"},
      {{}, "no program to run"},
  };
  for (const auto& [words, expected] : cases)
    EXPECT_EQ(KelBrowseCommand::Run(words, -1), expected) << testing::PrintToString(words);
}

TEST(BrowseCommand, FindsProgramsOnThePath) {
  EXPECT_TRUE(KelBrowseCommand::Found("sh"));
  EXPECT_TRUE(KelBrowseCommand::Found("/bin/sh"));
  EXPECT_FALSE(KelBrowseCommand::Found("no-such-program-anywhere"));
  EXPECT_FALSE(KelBrowseCommand::Found("/etc/passwd"));  // there, but no program
}

}  // namespace
