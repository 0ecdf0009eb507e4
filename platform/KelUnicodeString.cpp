/*
 * Implements a byte string in which null text counts as empty, with number formatting, character
 * counting and hashing over the same bytes. Both BuildFromNum overloads go through Format, which
 * hands a caller's format to snprintf only after IsSingleIntegerFormat accepts it. The + operators
 * copy the left side and append with +=, so their operands stay unchanged.
 */
#include "KelUnicodeString.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "KelErrorReport.h"

namespace {

const char* Safe(const char* text) { return text ? text : ""; }

// True when `format` holds exactly one integer conversion and nothing else that reads an argument.
bool IsSingleIntegerFormat(const char* format) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    // "%%" prints a percent sign and reads no argument, so "%d%%" still counts one conversion.
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // Testing *p first matters because strchr also finds the terminating zero. Length modifiers
    // and '*' fail here too: "%ld" stops at 'l', since snprintf would otherwise read an argument
    // of another size than the one passed.
    if (!*p || !std::strchr("diuxXoc", *p)) return false;
    ++conversions;
  }
  return conversions == 1;
}

template <class Number>
std::string Format(Number value, const char* format, const char* fallback) {
  if (!format || !IsSingleIntegerFormat(format)) {
    KelSysCheckFailureSimple(
        "BuildFromNum needs a format with exactly one integer conversion such as \"%d\"; "
        "the default format was used",
        "platform/KelUnicodeString", __LINE__);
    format = fallback;
  }
  char small[64];
  const int needed = std::snprintf(small, sizeof small, format, value);
  if (needed < 0) return std::string();
  // snprintf returns the full length without the zero byte even when it cut the text: 63 fits in
  // small, while 64 is formatted again into 65 bytes and trimmed to 64.
  if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, needed);
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  std::snprintf(&out[0], out.size(), format, value);
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

}  // namespace

KelUnicodeString::KelUnicodeString(const char* text) : _text(Safe(text)) {}

KelUnicodeString::KelUnicodeString(std::string text) : _text(std::move(text)) {}

KelUnicodeString& KelUnicodeString::operator=(const std::string& text) {
  _text = text;
  return *this;
}

KelUnicodeString& KelUnicodeString::operator=(const char* text) {
  _text = Safe(text);
  return *this;
}

KelUnicodeString& KelUnicodeString::operator+=(const KelUnicodeString& other) {
  _text += other._text;
  return *this;
}

KelUnicodeString& KelUnicodeString::operator+=(const char* text) {
  _text += Safe(text);
  return *this;
}

bool KelUnicodeString::operator==(const char* text) const { return _text == Safe(text); }

int KelUnicodeString::GetLengthInChar() const {
  int count = 0;
  // UTF-8 continuation bytes have the top bits 10 and are skipped, so the two bytes C3 A9 count as
  // one character.
  for (const char c : _text)
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
  return count;
}

void KelUnicodeString::BuildFromNum(int value, const char* format) { _text = Format(value, format, "%d"); }

void KelUnicodeString::BuildFromNum(unsigned int value, const char* format) { _text = Format(value, format, "%u"); }

unsigned int KelUnicodeString::ComputeHashKey() const {
  // 32-bit FNV-1a: unsigned overflow wraps by design, and the cast below keeps bytes above 127
  // from being sign-extended into the hash.
  unsigned int hash = 2166136261u;
  for (const char c : _text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

KelUnicodeString operator+(const KelUnicodeString& a, const KelUnicodeString& b) {
  KelUnicodeString out(a);
  out += b;
  return out;
}

KelUnicodeString operator+(const KelUnicodeString& a, const char* b) {
  KelUnicodeString out(a);
  out += b;
  return out;
}

KelUnicodeString operator+(const char* a, const KelUnicodeString& b) {
  KelUnicodeString out(a);
  out += b;
  return out;
}
