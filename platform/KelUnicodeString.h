// KelUnicodeString: the runtime's text, held as UTF-8. Lengths in characters count code points;
// ConvertToChar gives the bytes for C interfaces.
//
//   KelUnicodeString s("Ärger");  s += " 42";
//   s.GetLengthInChar() == 8;  s == "Ärger 42";
#ifndef KelUnicodeString_H
#define KelUnicodeString_H

#include <cstddef>
#include <functional>
#include <string>

class KelUnicodeString {
 public:
  KelUnicodeString() = default;
  KelUnicodeString(const char* text);  // null gives the empty string
  // A string holding the text (UTF-8).
  KelUnicodeString(std::string text);
  KelUnicodeString(const KelUnicodeString&) = default;
  KelUnicodeString(KelUnicodeString&&) noexcept = default;
  ~KelUnicodeString() = default;

  KelUnicodeString& operator=(const KelUnicodeString&) = default;
  KelUnicodeString& operator=(KelUnicodeString&&) noexcept = default;
  // Sets the text.
  KelUnicodeString& operator=(const std::string& text);
  KelUnicodeString& operator=(const char* text);

  // Appends the text.
  KelUnicodeString& operator+=(const KelUnicodeString& other);
  KelUnicodeString& operator+=(const char* text);

  // Byte-wise equality with another string or a text.
  bool operator==(const KelUnicodeString& other) const { return _text == other._text; }
  bool operator!=(const KelUnicodeString& other) const { return _text != other._text; }
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  // Byte order, which for UTF-8 is code point order.
  bool operator<(const KelUnicodeString& other) const { return _text < other._text; }

  // Nonzero when the string holds no byte.
  int IsEmpty() const { return _text.empty() ? 1 : 0; }
  // Number of code points; a malformed byte counts as one character.
  int GetLengthInChar() const;
  // The UTF-8 bytes, valid while this string lives and is not changed.
  const char* ConvertToChar() const { return _text.c_str(); }
  const std::string& Str() const { return _text; }

  // Replaces the text with `value` printed through `format`, which must hold exactly one integer
  // conversion (d, i, u, x, X, o or c, with optional flags, width and precision). Any other format
  // is reported and the default one used instead, so a wrong format cannot read stray arguments.
  void BuildFromNum(int value, const char* format = "%d");
  void BuildFromNum(unsigned int value, const char* format = "%u");

  // FNV-1a over the bytes.
  unsigned int ComputeHashKey() const;

 private:
  std::string _text;
};

// The concatenation of the two, as a new string.
KelUnicodeString operator+(const KelUnicodeString& a, const KelUnicodeString& b);
KelUnicodeString operator+(const KelUnicodeString& a, const char* b);
KelUnicodeString operator+(const char* a, const KelUnicodeString& b);

namespace std {
// KelUnicodeString as the key of standard unordered containers.
template <>
struct hash<KelUnicodeString> {
  // The string's hash key.
  size_t operator()(const KelUnicodeString& s) const noexcept { return s.ComputeHashKey(); }
};
}  // namespace std

#endif
