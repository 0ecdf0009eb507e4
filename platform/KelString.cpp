/*
 * Builds strings from C text or counted bytes; null pointers and lengths of zero or less give the
 * empty string.
 */
#include "KelString.h"

KelString::KelString(const char* text) : _text(text ? text : "") {}

KelString::KelString(const char* bytes, int length)
    : _text(bytes && length > 0 ? std::string(bytes, static_cast<std::size_t>(length)) : std::string()) {}

KelString& KelString::operator=(const char* text) {
  _text = text ? text : "";
  return *this;
}
