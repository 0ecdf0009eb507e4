// BrowseUtf8: a fixture for tests of wide characters and case folding. The test program runs in
// the C locale; these tests run in C.UTF-8, and the locale is set back after each.
//
//   class BrowseMatch : public BrowseUtf8 {};
//   TEST_F(BrowseMatch, ...) { ... }
#ifndef BrowseUtf8_H
#define BrowseUtf8_H

#include <gtest/gtest.h>

#include <string>

class BrowseUtf8 : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string _was;
};

#endif
