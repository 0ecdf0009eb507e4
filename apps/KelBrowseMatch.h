// KelBrowseMatch: what the filter looks for in names. A name matches when it holds the typed
// text, letters compared in either case as the locale folds them (towlower on wide characters,
// so "été" finds "ÉTÉ" in a UTF-8 locale). It is matched against the name's own bytes, never its
// escaped form: "x" does not find the escape "\x1B". Bytes that do not decode match only
// themselves.
//
//   const KelBrowseMatch match("wh");
//   match.In("White")   // true
#ifndef KelBrowseMatch_H
#define KelBrowseMatch_H

#include <string>

class KelBrowseMatch {
 public:
  explicit KelBrowseMatch(const std::string& text = "");
  bool Empty() const { return _folded.empty(); }
  const std::string& Text() const { return _text; }
  // Whether the raw name holds the text; the empty text is in no name.
  bool In(const std::string& name) const;

 private:
  // The name's characters folded into `into`; an undecodable byte becomes a value no character
  // has, so that it matches only itself.
  static void Fold(const std::string& name, std::wstring& into);

  std::string _text;
  std::wstring _folded;
  std::string _asciiFolded;    // the text folded, when it is all ASCII; else empty
  mutable std::wstring _name;  // the last name folded
};

#endif
