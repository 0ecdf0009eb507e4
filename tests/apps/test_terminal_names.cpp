// Names in a real terminal (tmux): what a terminal would show as nothing or not at all is escaped,
// so that every name shows whole and no two look the same.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BrowseScratch.h"
#include "BrowseTerminal.h"

namespace {

TEST(BrowseScreenNames, InvisibleCodePointsShowEscapedOneToOne) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed: apt-get install tmux";
  BrowseScratch scratch;
  scratch.Folder("settings");
  scratch.Folder("names/d\xE2\x80\xA9");
  const struct {
    const char* raw;
    const char* shown;
  } names[] = {
      {"a", "  a\n"},
      {"a\xE2\x80\xA8", "a\\u{2028}"},
      {"a\xCD\xB8", "a\\u{0378}"},
      {"a\xEF\xBF\xBE", "a\\u{FFFE}"},
      {"a\xEF\xBF\xBF", "a\\u{FFFF}"},
      {"a\xE2\x80\x8B"
       "b",
       "a\\u{200B}b"},
      {"\xEF\xBB\xBF"
       "ab",
       "\\u{FEFF}ab"},
      {"a\xEE\x80\x80", "a\\u{E000}"},
  };
  for (const auto& name : names) scratch.File(std::string("names/") + name.raw);
  BrowseTerminal terminal(scratch.Path("names"), scratch.Path("settings"));
  terminal.Start();
  ASSERT_TRUE(terminal.WaitFor("\\u{FEFF}ab")) << terminal.Screen();
  const std::string screen = terminal.Screen();
  EXPECT_NE(screen.find("d\\u{2029}/"), std::string::npos) << screen;
  for (const auto& name : names) EXPECT_NE(screen.find(name.shown), std::string::npos) << name.shown << "\n" << screen;
  terminal.Keys({"q"});
  EXPECT_EQ(terminal.WaitForExit(), 0) << terminal.Screen();
}

}  // namespace
