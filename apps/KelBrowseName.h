// KelBrowseName: turns a file name's raw bytes into text that is safe to show on a terminal.
// Printable UTF-8 passes through; everything else is written as an escape, so no byte of a name
// can move the cursor, change colours or reorder the text around it:
//   backslash            as two backslashes
//   \a \b \t \n \v \f \r as themselves, other C0 controls and DEL as \xHH
//   bytes that are no valid UTF-8 (stray, truncated, overlong, surrogates) as \xHH, one per byte
//   code points a terminal shows as nothing, or not at all, as \u{HHHH}: C1 controls, format
//   characters (direction marks, zero-width spaces, the byte order mark), line and paragraph
//   separators, private use, unassigned code points and noncharacters
// The escape is one-to-one: two different names never show the same. It is the same in every
// locale: the table of invisible code points is the program's own (KelBrowseNameInvisible.cpp).
//
//   KelBrowseName::Escape("a\nb") == "a\\nb"
#ifndef KelBrowseName_H
#define KelBrowseName_H

#include <string>

class KelBrowseName {
 public:
  static std::string Escape(const std::string& raw);
  // Whether a terminal shows the code point as nothing or not at all (every control included);
  // Escape writes those beyond ASCII as \u{HHHH}.
  static bool IsInvisible(char32_t code);
  // Whether the name starts with a dot (hidden unless asked for).
  static bool IsHidden(const std::string& raw) { return !raw.empty() && raw[0] == '.'; }
};

#endif
