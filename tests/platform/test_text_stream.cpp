/*
 * Drives a text stream through open, insert and close, then reads the file back as raw bytes and
 * compares. The fixture removes its file before and after each test, so appending and emptying
 * start from a known state. The second argument of Open chooses between emptying the file, 0, and
 * keeping its content, 1. The standard output test needs no file and captures stdout instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "KelTextStream.h"

namespace {

class TextStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and sibling tests from sharing a file.
    _path = ::testing::TempDir() + "arborix_text_stream_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::remove(_path.c_str());
  }
  void TearDown() override { std::remove(_path.c_str()); }
  std::string Content() const {
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::string _path;
};

TEST_F(TextStream, CreateEmptiesAndAppendKeeps) {
  KelTextStream stream;
  ASSERT_EQ(stream.Open(_path.c_str(), 0), 0);
  stream << "first";
  ASSERT_EQ(stream.Close(), 0);
  EXPECT_EQ(Content(), "first");
  ASSERT_EQ(stream.Open(_path.c_str(), 0), 0);
  stream << "second";
  ASSERT_EQ(stream.Close(), 0);
  EXPECT_EQ(Content(), "second");
  ASSERT_EQ(stream.Open(_path.c_str(), 1), 0);
  stream << "+more";
  ASSERT_EQ(stream.Close(), 0);
  EXPECT_EQ(Content(), "second+more");
}

TEST_F(TextStream, WritesEachKindOfValue) {
  KelTextStream stream;
  ASSERT_EQ(stream.Open(_path.c_str(), 0), 0);
  EXPECT_EQ(stream.IsOpen(), 1);
  // A null void pointer prints as 0x0 and a null char pointer as nothing; the closing bar shows
  // that the stream still writes after it.
  stream << "t" << KelUnicodeString("ü") << -5 << 7u << static_cast<const void*>(reinterpret_cast<char*>(0x1f00))
         << static_cast<const void*>(nullptr) << static_cast<const char*>(nullptr) << "|";
  ASSERT_EQ(stream.Close(), 0);
  EXPECT_EQ(Content(), "tü-570x1f000x0|");
}

TEST_F(TextStream, ClosedStreamWritesNothing) {
  KelTextStream stream;
  EXPECT_EQ(stream.IsOpen(), 0);
  stream << "lost" << 1;
  ASSERT_EQ(stream.Open(_path.c_str(), 0), 0);
  stream << "kept";
  stream.Close();
  EXPECT_EQ(stream.IsOpen(), 0);
  stream << "lost too";
  EXPECT_NE(stream.Close(), 0) << "closing twice is a failure";
  EXPECT_EQ(Content(), "kept");
}

TEST_F(TextStream, OpenFailsForAMissingFolder) {
  KelTextStream stream;
  EXPECT_NE(stream.Open((_path + "/no/such/folder/file.txt").c_str(), 0), 0);
  EXPECT_EQ(stream.IsOpen(), 0);
}

TEST(TextStreamStdout, WritesToStandardOutputAndLeavesItOpen) {
  ::testing::internal::CaptureStdout();
  {
    KelTextStream stream;
    ASSERT_EQ(stream.Open(">stdout", 0), 0);
    stream << "to stdout " << 3;
    EXPECT_EQ(stream.Close(), 0);
  }
  // This goes through stdio after Close, so it would be lost if Close had closed stdout itself.
  std::fputs(" and after", stdout);
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "to stdout 3 and after");
}

}  // namespace
