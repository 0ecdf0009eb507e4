// KelBrowsePrinter: prints the engine's tree of a directory as text, for scripts and pipes. It
// walks the view's nodes and links from the root down: each node is one line below its father,
// drawn with branch lines, showing the node's text; directories end in '/', symbolic links show
// their target (they are leaves: never followed), unreadable directories say why. A summary
// line counts the directories and the other entries shown.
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

class KelBrowseTree;
class KelTextViewGraphNode;

class KelBrowsePrinter {
 public:
  KelBrowsePrinter(std::ostream& out, bool utf8);
  // Prints what the tree's view shows: the nodes below expanded nodes, whatever their depth.
  void Print(const KelBrowseTree& tree);

  // The text after an entry's name: "/" for a directory, " -> target" for a link, and why a
  // directory cannot be read.
  static std::string Decoration(const KelBrowseEntry& entry);
  // "1 file", "2 files": the count and the noun that goes with it.
  static std::string Counted(long count, const char* one, const char* many);

 private:
  // The node's strings, separated by blanks.
  void PrintText(KelTextViewGraphNode* node);
  // A node below the root: its text and decoration, one line, counted.
  void PrintEntry(KelTextViewGraphNode* node);

  std::ostream& _out;
  const char* _branch;
  const char* _lastBranch;
  const char* _pipe;
  const char* _space;
  std::string _prefix;
  long _directories = 0;
  long _files = 0;
};

#endif
