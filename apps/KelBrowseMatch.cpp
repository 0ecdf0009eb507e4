/*
 * Searches names for a typed text, whatever the case of the letters. The constructor folds the
 * text once, as wide characters and, when possible, as ASCII bytes; In compares bytes when both
 * sides are ASCII and otherwise folds the name to search it wide.
 */
#include "KelBrowseMatch.h"

#include <algorithm>
#include <cwctype>

#include "KelBrowseWide.h"

namespace {

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

KelBrowseMatch::KelBrowseMatch(const std::string& text) : _text(text) {
  Fold(text, _folded);
  if (IsAscii(text)) {
    _asciiFolded = text;
    std::transform(_asciiFolded.begin(), _asciiFolded.end(), _asciiFolded.begin(), AsciiLower);
  }
}

void KelBrowseMatch::Fold(const std::string& name, std::wstring& into) {
  // Past the last Unicode character: no decoded character takes these values.
  into = KelBrowseWide::From(name, [](unsigned char byte) { return static_cast<wchar_t>(0x110000 + byte); });
  // Values from 0x110000 up carry undecodable bytes (0xFF is 0x1100FF) and must skip towlower.
  for (wchar_t& c : into)
    if (c < 0x110000) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

bool KelBrowseMatch::In(const std::string& name) const {
  if (_folded.empty()) return false;
  // Most names and texts are ASCII: compared in place, nothing decoded.
  if (!_asciiFolded.empty() && IsAscii(name)) {
    // Only the name's side is lowered, as the text already is.
    const auto same = [](char a, char b) { return AsciiLower(a) == b; };
    return std::search(name.begin(), name.end(), _asciiFolded.begin(), _asciiFolded.end(), same) != name.end();
  }
  // This writes a mutable member, so two threads must not share one object.
  Fold(name, _name);
  return _name.find(_folded) != std::wstring::npos;
}
