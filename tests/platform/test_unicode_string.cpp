/*
 * Pins down a string class that holds UTF-8: joining, comparing, counting, number formatting and
 * hashing go by content, and null text counts as empty. A number format is accepted only if it
 * reads the one integer given; otherwise the number is written in plain decimal and a check
 * failure is reported, which a listener collects here.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "KelErrorReport.h"
#include "KelListValKelUnicodeString.h"
#include "KelUnicodeString.h"

namespace {

TEST(UnicodeString, ConcatenatesWithStringsAndCharPointers) {
  const KelUnicodeString left("Baum");
  const KelUnicodeString right("höhe");
  EXPECT_EQ((left + right).Str(), "Baumhöhe");
  EXPECT_EQ((left + " 3").Str(), "Baum 3");
  EXPECT_EQ(("Der " + left).Str(), "Der Baum");
  KelUnicodeString grown(left);
  grown += right;
  grown += "!";
  grown += static_cast<const char*>(nullptr);
  EXPECT_EQ(grown.Str(), "Baumhöhe!");
  EXPECT_EQ(left.Str(), "Baum") << "operands stay unchanged";
}

TEST(UnicodeString, NullTextIsEmpty) {
  const KelUnicodeString fromNull(static_cast<const char*>(nullptr));
  EXPECT_TRUE(fromNull.IsEmpty());
  EXPECT_TRUE(fromNull == static_cast<const char*>(nullptr));
  KelUnicodeString assigned("x");
  assigned = static_cast<const char*>(nullptr);
  EXPECT_TRUE(assigned.IsEmpty());
  EXPECT_FALSE(KelUnicodeString("x").IsEmpty());
}

TEST(UnicodeString, ComparesByContent) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  for (const Case& c : std::vector<Case>{
           {"abc", "abc", true}, {"abc", "abd", false}, {"abc", "ab", false}, {"", "", true}, {"ä", "a", false}}) {
    const KelUnicodeString a(c.a);
    // Built from a std::string, so equal text lies at another address and only a comparison by
    // content can succeed.
    const KelUnicodeString b(std::string(c.b));
    EXPECT_EQ(a == b, c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(a != b, !c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(a == c.b, c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(a != c.b, !c.equal) << c.a << " vs " << c.b;
  }
  EXPECT_TRUE(KelUnicodeString("ab") < KelUnicodeString("b"));
  EXPECT_TRUE(KelUnicodeString("a") < KelUnicodeString("ab"));
  EXPECT_FALSE(KelUnicodeString("b") < KelUnicodeString("b"));
  // The byte of z is 0x7A and é starts with 0xC3, so bytes must compare as unsigned; as signed
  // chars, é would come first.
  EXPECT_TRUE(KelUnicodeString("z") < KelUnicodeString("é")) << "UTF-8 bytes order as code points";
}

TEST(UnicodeString, CountsCodePoints) {
  struct Case {
    const char* text;
    int characters;
  };
  // The emoji takes four bytes in UTF-8 and two units in UTF-16 but counts once, so "a😀b" gives 3,
  // not 6 or 4.
  for (const Case& c : std::vector<Case>{{"", 0}, {"abc", 3}, {"Ärger", 5}, {"日本語", 3}, {"a😀b", 3}}) {
    const KelUnicodeString s(c.text);
    EXPECT_EQ(s.GetLengthInChar(), c.characters) << c.text;
    EXPECT_STREQ(s.ConvertToChar(), c.text);
  }
}

TEST(UnicodeString, BuildsFromNumbers) {
  struct Case {
    int value;
    const char* format;
    std::string expected;
  };
  // With this prefix the result is 501 characters long, and the %300d case gives 300, so the
  // result must not be cut to a short fixed buffer.
  const std::string longPrefix(500, 'n');
  const std::string longFormat = longPrefix + "%d";
  for (const Case& c : std::vector<Case>{{42, "%d", "42"},
                                         {-7, "%05d", "-0007"},
                                         {12, "[%-4d]", "[12  ]"},
                                         {255, "%#x", "0xff"},
                                         {3, "%d%%", "3%"},
                                         {42, "%300d", std::string(298, ' ') + "42"},
                                         {9, longFormat.c_str(), longPrefix + "9"}}) {
    KelUnicodeString s("old");
    s.BuildFromNum(c.value, c.format);
    EXPECT_EQ(s.Str(), c.expected) << c.format;
  }
  KelUnicodeString u;
  // 4000000000 is above the largest 32-bit signed value, 2147483647, so it shows that unsigned
  // numbers are not passed through int.
  u.BuildFromNum(4000000000u);
  EXPECT_EQ(u.Str(), "4000000000");
  u.BuildFromNum(4000000000u, "%X");
  EXPECT_EQ(u.Str(), "EE6B2800");
}

TEST(UnicodeString, RefusesFormatsThatReadOtherArguments) {
  // In turn: a wrong type, two conversions, none, a long, a star that takes its width from another
  // argument, a lone percent sign and null.
  for (const char* format : std::vector<const char*>{"%s", "%d %d", "no conversion", "%ld", "%*d", "%", nullptr}) {
    std::vector<KelReport> reports;
    KelReportListenerScope watch([&](const KelReport& r) { reports.push_back(r); });
    KelUnicodeString s;
    s.BuildFromNum(-5, format);
    EXPECT_EQ(s.Str(), "-5") << (format ? format : "null");
    ASSERT_EQ(reports.size(), 1u) << (format ? format : "null");
    EXPECT_EQ(reports[0].kind, KelReport::CheckFailure);
  }
}

TEST(UnicodeString, HashesWithFnv1a) {
  // With no bytes to mix in, FNV-1a returns its 32-bit starting value.
  EXPECT_EQ(KelUnicodeString("").ComputeHashKey(), 2166136261u);
  EXPECT_EQ(KelUnicodeString("a").ComputeHashKey(), 0xE40C292Cu);
  EXPECT_EQ(KelUnicodeString("foobar").ComputeHashKey(), 0xBF9CF968u);
  EXPECT_EQ(std::hash<KelUnicodeString>()(KelUnicodeString("foobar")), 0xBF9CF968u);
  std::unordered_set<KelUnicodeString> set{KelUnicodeString("a"), KelUnicodeString("b"), KelUnicodeString("a")};
  EXPECT_EQ(set.size(), 2u);
}

TEST(UnicodeString, ListOfStringsLocatesByContent) {
  KelListValKelUnicodeString list;
  list.Append(KelUnicodeString("eins"));
  list.Append(KelUnicodeString("zwei"));
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(list.Locate(KelUnicodeString(std::string("zwei"))), 2);
  EXPECT_EQ(list.Locate(KelUnicodeString("drei")), 0);
}

}  // namespace
