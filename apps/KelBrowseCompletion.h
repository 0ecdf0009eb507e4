// KelBrowseCompletion: Tab in the go-to prompt. The last name of a typed path is completed from
// the entries of the folder before it: one entry that fits is written whole (a folder with its
// '/'), several are written as far as they agree and listed. Hidden entries are offered only
// when the typed name starts with '.'. A relative path starts at `base`; "~/" is the home folder.
//
//   std::vector<std::string> choices;
//   KelBrowseCompletion::Complete("src/ma", "/home/me", choices) == "src/main/"
#ifndef KelBrowseCompletion_H
#define KelBrowseCompletion_H

#include <string>
#include <vector>

class KelBrowseCompletion {
 public:
  // The typed text completed; `choices`: the raw names that fit, when more than one does.
  static std::string Complete(const std::string& typed, const std::string& base, std::vector<std::string>& choices);
  // The path the typed text names: relative ones below `base`, "~" and "~/..." in $HOME.
  static std::string Resolve(const std::string& typed, const std::string& base);
};

#endif
