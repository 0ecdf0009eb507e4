// KelString: an 8-bit string, used for command names and setting values. It may hold any bytes,
// including zero bytes when built with an explicit length.
#ifndef KelString_H
#define KelString_H

#include <string>

class KelString {
 public:
  KelString() = default;
  KelString(const char* text);  // null gives the empty string
  // A string of `length` bytes; a string set from text.
  KelString(const char* bytes, int length);
  KelString(const KelString&) = default;
  KelString(KelString&&) noexcept = default;
  ~KelString() = default;
  KelString& operator=(const KelString&) = default;
  KelString& operator=(KelString&&) noexcept = default;
  KelString& operator=(const char* text);

  // Byte-wise equality.
  bool operator==(const KelString& other) const { return _text == other._text; }
  bool operator!=(const KelString& other) const { return _text != other._text; }

  // The bytes followed by a zero byte, valid while this string lives and is not changed.
  const char* CastToCharPtr() const { return _text.c_str(); }
  int GetLength() const { return static_cast<int>(_text.size()); }
  int IsEmpty() const { return _text.empty() ? 1 : 0; }

 private:
  std::string _text;
};

#endif
