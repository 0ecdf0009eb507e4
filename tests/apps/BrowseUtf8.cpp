/*
 * Keeps its own copy of the LC_CTYPE name, since a later setlocale call may overwrite the string
 * it returned, and hands that copy back in TearDown.
 */
#include "BrowseUtf8.h"

#include <clocale>

void BrowseUtf8::SetUp() {
  const char* was = std::setlocale(LC_CTYPE, nullptr);
  _was = was ? was : "C";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "the C.UTF-8 locale is needed";
}

void BrowseUtf8::TearDown() { std::setlocale(LC_CTYPE, _was.c_str()); }
