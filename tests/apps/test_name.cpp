/*
 * Checks how names are made fit for a terminal: printable UTF-8 passes, while control bytes,
 * broken sequences and invisible code points become readable escapes. Two rules hold across the
 * cases: different names stay different when shown, and no control byte gets through. IsInvisible,
 * which judges single code points, is checked by itself at the edges of its ranges.
 */
#include <gtest/gtest.h>

#include <set>

#include "KelBrowseName.h"

namespace {

// A failing case is reported by what, since raw may hold bytes that do not print. As a std::string
// with a given length, raw can also hold a nul.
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
      {"line separator", "a\xE2\x80\xA8", "a\\u{2028}"},
      {"paragraph separator", "a\xE2\x80\xA9", "a\\u{2029}"},
      {"unassigned", "a\xCD\xB8", "a\\u{0378}"},
      {"noncharacters U+FFFE, U+FFFF", "a\xEF\xBF\xBE\xEF\xBF\xBF", "a\\u{FFFE}\\u{FFFF}"},
      {"last noncharacter", "\xF4\x8F\xBF\xBF", "\\u{10FFFF}"},
      {"zero-width space",
       "a\xE2\x80\x8B"
       "b",
       "a\\u{200B}b"},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "ab",
       "\\u{FEFF}ab"},
      {"soft hyphen",
       "a\xC2\xAD"
       "b",
       "a\\u{00AD}b"},
      {"language tag", "\xF3\xA0\x80\x81", "\\u{E0001}"},
      {"private use", "\xEE\x80\x80\xF3\xB0\x80\x80", "\\u{E000}\\u{F0000}"},
      {"combining mark stays", "e\xCC\x81", "e\xCC\x81"},
      {"wide emoji stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(KelBrowseName::Escape(c.raw), c.shown) << c.what;
}

// The list sets names that spell out an escape beside names that hold the real character. A real
// line break shows as \n, and a typed backslash and n as \\n: doubling the backslash is what keeps
// them apart.
TEST(BrowseName, NoTwoNamesShowTheSame) {
  const std::string names[] = {"a\\nb",
                               "a\nb",
                               "a\\x0Ab",
                               "\\x1B",
                               "\x1B",
                               "\\u{202E}",
                               "\xE2\x80\xAE",
                               "\xC3",
                               "\\xC3",
                               "ab",
                               "a\xE2\x80\x8B"
                               "b",
                               "\xEF\xBB\xBF"
                               "ab",
                               "a",
                               "a\xE2\x80\xA8",
                               "a\xCD\xB8",
                               "a\xEF\xBF\xBE",
                               "a\xEF\xBF\xBF"};
  std::set<std::string> shown;
  // The second part of what insert returns is false if the text was in the set already, so a clash
  // is reported at the later of the two names.
  for (const std::string& name : names) EXPECT_TRUE(shown.insert(KelBrowseName::Escape(name)).second) << name;
}

TEST(BrowseName, ShownNamesHoldNoControlByte) {
  std::string every;
  // The counter is an int because a char could not reach 256. In rising order no byte from 0x80 up
  // is followed by what would complete a sequence, so that whole half is invalid UTF-8.
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  // Read as unsigned, since a signed char above 0x7F would be negative and count as smaller than
  // 0x20.
  for (const unsigned char c : KelBrowseName::Escape(every)) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
}

// Every code point the table hides is escaped, every other one passes as it is; the table is
// read against the categories it is made of at a few edges of its ranges.
TEST(BrowseName, InvisibleCodePointsAreTheTablesCategories) {
  // Neighbours stand on both sides of an edge: 0x377 is shown, 0x378 and 0x379 are hidden, 0x37A
  // is shown again. Spaces such as 0x20, 0xA0 and 0x202F do not count as invisible. The last two
  // code points of a plane are noncharacters, hence 0xFFFE and 0x1FFFE.
  const struct {
    char32_t code;
    bool invisible;
  } cases[] = {{0x1F, true},     {0x20, false},    {0x7E, false},   {0x7F, true},    {0x9F, true},     {0xA0, false},
               {0xAC, false},    {0xAD, true},     {0x377, false},  {0x378, true},   {0x379, true},    {0x37A, false},
               {0x2027, false},  {0x2028, true},   {0x2029, true},  {0x202A, true},  {0x202F, false},  {0xD800, true},
               {0xDFFF, true},   {0xE000, true},   {0xF8FF, true},  {0xF900, false}, {0xFDD0, true},   {0xFDEF, true},
               {0xFEFF, true},   {0xFFFD, false},  {0xFFFE, true},  {0xFFFF, true},  {0x1F600, false}, {0x1FFFE, true},
               {0x10FFFD, true}, {0x10FFFF, true}, {0x30000, false}};
  for (const auto& c : cases) EXPECT_EQ(KelBrowseName::IsInvisible(c.code), c.invisible) << std::hex << c.code;
}

}  // namespace
