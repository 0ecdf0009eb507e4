// KelBrowsePrinter: prints a directory tree as text, for scripts and pipes. Each entry is one
// line below its father, drawn with branch lines; directories end in '/', symbolic links show
// their target (and are never followed), unreadable directories say why. A summary line counts
// the directories and the other entries shown. Names are escaped (KelBrowseName).
//
//   docs
//   ├── guide.md
//   ├── img/
//   │   └── logo -> ../logo.svg
//   └── private/  [cannot read: Permission denied]
//
//   2 directories, 2 files
//
// Plain ASCII branches ("|-- ", "`-- ", "|   ") are used when the output is not UTF-8.
#ifndef KelBrowsePrinter_H
#define KelBrowsePrinter_H

#include <ostream>
#include <string>

#include "KelBrowseEntry.h"

class KelBrowsePrinter {
 public:
  // `depth`: how many levels below the root are shown; negative for all of them.
  KelBrowsePrinter(std::ostream& out, int depth, bool utf8);
  void Print(KelBrowseEntry& root);

  // The text after an entry's name: "/" for a directory, " -> target" for a link, and why a
  // directory cannot be read.
  static std::string Decoration(const KelBrowseEntry& entry);

 private:
  void PrintChildren(KelBrowseEntry& directory, int level);

  std::ostream& _out;
  int _depth;
  const char* _branch;
  const char* _lastBranch;
  const char* _pipe;
  const char* _space;
  std::string _prefix;
  long _directories = 0;
  long _files = 0;
};

#endif
