/*
 * Rewrites raw bytes as displayable text from left to right. Escape deals with ASCII itself and
 * hands bytes from 0x80 up to DecodeUtf8, whose result decides whether a sequence is copied,
 * written as its code point, or escaped one byte at a time.
 */
#include "KelBrowseName.h"

#include <algorithm>
#include <cstdio>

namespace {

void AppendHexByte(std::string& out, unsigned char byte) {
  // Exactly a backslash, an x, two digits and the terminator.
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  out += text;
}

void AppendCodePoint(std::string& out, unsigned long code) {
  char text[16];
  std::snprintf(text, sizeof text, "\\u{%04lX}", code);
  out += text;
}

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when it is not valid.
std::size_t DecodeUtf8(const std::string& raw, std::size_t at, unsigned long& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(raw[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  unsigned long minimum;
  // C0 and C1 could only begin overlong forms, and F5 and above would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > raw.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // The minimum catches overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that three bytes
  // must reach.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string KelBrowseName::Escape(const std::string& raw) {
  // Most names are plain printable ASCII: they come back as they are, in one copy.
  const auto plain = [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; };
  // Bytes from 0x80 up fail the test whether char is signed (negative) or unsigned (above 0x7E).
  if (std::all_of(raw.begin(), raw.end(), plain)) return raw;
  std::string out;
  out.reserve(raw.size());
  for (std::size_t at = 0; at < raw.size();) {
    const unsigned char c = static_cast<unsigned char>(raw[at]);
    if (c >= 0x20 && c < 0x7F) {
      // Doubled, a real backslash cannot be taken for the start of an escape.
      if (c == '\\') out += '\\';
      out += static_cast<char>(c);
      ++at;
      continue;
    }
    if (c < 0x80) {
      static const char kNamed[] = "abtnvfr";
      if (c >= 0x07 && c <= 0x0D) {
        out += '\\';
        // The letters follow the codes from 0x07: a newline, 0x0A, takes index 3, 'n'.
        out += kNamed[c - 0x07];
      } else {
        AppendHexByte(out, c);
      }
      ++at;
      continue;
    }
    unsigned long code = 0;
    const std::size_t length = DecodeUtf8(raw, at, code);
    if (length == 0) {
      // Only one byte is consumed, so a valid sequence right after a stray byte is still decoded.
      AppendHexByte(out, c);
      ++at;
    } else if (KelBrowseName::IsInvisible(static_cast<char32_t>(code))) {
      AppendCodePoint(out, code);
      at += length;
    } else {
      out.append(raw, at, length);
      at += length;
    }
  }
  return out;
}
