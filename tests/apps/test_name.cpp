#include <gtest/gtest.h>

#include <set>

#include "KelBrowseName.h"

namespace {

struct EscapeCase {
  const char* what;
  std::string raw;
  std::string shown;
};

TEST(BrowseName, EscapesWhatATerminalWouldObey) {
  const EscapeCase cases[] = {
      {"plain", "notes.txt", "notes.txt"},
      {"printable UTF-8", "\xC3\x84rger \xE6\x97\xA5\xE6\x9C\xAC", "\xC3\x84rger \xE6\x97\xA5\xE6\x9C\xAC"},
      {"four-byte UTF-8", "\xF0\x9F\x8C\xB3", "\xF0\x9F\x8C\xB3"},
      {"backslash", "a\\b", "a\\\\b"},
      {"line break and tab", "a\nb\tc", "a\\nb\\tc"},
      {"escape sequence", "\x1B[2Jred", "\\x1B[2Jred"},
      {"bell, carriage return", "\a\r", "\\a\\r"},
      {"nul inside", std::string("a\0b", 3), "a\\x00b"},
      {"delete", "a\x7F", "a\\x7F"},
      {"stray continuation byte", "a\x80z", "a\\x80z"},
      {"truncated sequence at the end", "ok\xE6\x97", "ok\\xE6\\x97"},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"beyond the last code point", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"C1 control (CSI)",
       "\xC2\x9B"
       "31m",
       "\\u{009B}31m"},
      {"right-to-left override", "gpj.\xE2\x80\xAEtxt", "gpj.\\u{202E}txt"},
      {"isolate", "\xE2\x81\xA6x", "\\u{2066}x"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(KelBrowseName::Escape(c.raw), c.shown) << c.what;
}

TEST(BrowseName, NoTwoNamesShowTheSame) {
  const std::string names[] = {"a\\nb",     "a\nb",         "a\\x0Ab", "\\x1B", "\x1B",
                               "\\u{202E}", "\xE2\x80\xAE", "\xC3",    "\\xC3"};
  std::set<std::string> shown;
  for (const std::string& name : names) EXPECT_TRUE(shown.insert(KelBrowseName::Escape(name)).second) << name;
}

TEST(BrowseName, ShownNamesHoldNoControlByte) {
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  for (const unsigned char c : KelBrowseName::Escape(every)) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
}

}  // namespace
