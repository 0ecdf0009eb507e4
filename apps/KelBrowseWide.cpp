/*
 * Converts one character at a time with the C library's locale functions, so the result depends on
 * the locale set by setlocale().
 */
#include "KelBrowseWide.h"

#include <climits>
#include <cwchar>

std::wstring KelBrowseWide::From(const std::string& text, wchar_t (*bad)(unsigned char)) {
  std::wstring wide;
  std::mbstate_t state{};
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    wchar_t c;
    const std::size_t length = std::mbrtowc(&c, at, static_cast<std::size_t>(end - at), &state);
    // Invalid bytes, a sequence cut off at the end and a null character each give up one byte to
    // bad(); decoding restarts cleanly at the next.
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) || length == 0) {
      wide += bad(static_cast<unsigned char>(*at));
      state = std::mbstate_t{};
      ++at;
      continue;
    }
    wide += c;
    at += length;
  }
  return wide;
}

std::string KelBrowseWide::To(const std::wstring& wide) {
  std::string text;
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (const wchar_t c : wide) {
    const std::size_t length = std::wcrtomb(bytes, c, &state);
    // A character the locale cannot encode is left out.
    if (length != static_cast<std::size_t>(-1)) text.append(bytes, length);
  }
  return text;
}
