// KelBrowseWide: text in the locale's multibyte encoding as wide characters, and back; what the
// screen measures and the filter folds.
//
//   KelBrowseWide::From("caf\xC3", KelBrowseWide::Question) == L"caf?"
#ifndef KelBrowseWide_H
#define KelBrowseWide_H

#include <string>

class KelBrowseWide {
 public:
  // Each byte that does not decode becomes `bad(byte)`.
  static std::wstring From(const std::string& text, wchar_t (*bad)(unsigned char));
  static std::string To(const std::wstring& wide);
  // A byte that does not decode as '?'.
  static wchar_t Question(unsigned char) { return L'?'; }
};

#endif
