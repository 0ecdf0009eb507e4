// A 1-based list of strings.
#ifndef KelListValKelUnicodeString_H
#define KelListValKelUnicodeString_H

#include <string>

#include "KelList.h"
#include "KelUnicodeString.h"

// A list of strings: a model object's identification strings, a node's text.
using KelListValKelUnicodeString = KelList<KelUnicodeString>;

// The strings joined by single spaces: a node's text as a view shows it on one line.
inline std::string KelJoinedText(const KelListValKelUnicodeString& strings) {
  std::string text;
  for (const KelUnicodeString& s : strings) {
    if (!text.empty()) text += ' ';
    text += s.Str();
  }
  return text;
}

#endif
