// KelBrowsePrinter: prints the engine's tree of a directory as text, for scripts and pipes. Each
// entry is one line below its folder, drawn with branch lines, showing its node's text; a summary
// line counts the directories (links to directories among them) and the other entries shown.
//
// The tree streams: a folder is opened by the engine when the walk comes to it, printed, then
// closed and its entries let go of, so memory follows the depth and the widest folder, not the
// size of the tree; the walk keeps a stack of open folders, never recursion. (main.cpp has the
// folders read ahead on a thread of their own: KelBrowseReadAhead.)
//
// Two sets of marks: the program's own, where directories end in '/', links show their target
// (they are leaves: never followed) and unreadable directories say why; or tree's, where
// directories have no mark and an unreadable one says "[error opening dir]".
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
  enum Marks { OwnMarks, TreeMarks };
  KelBrowsePrinter(std::ostream& out, bool utf8, Marks marks = OwnMarks);
  // Prints the tree's root and `levels` levels below it (negative: every level), opening each
  // folder as the walk reaches it and closing it once printed. Gives false when a line said that
  // a folder cannot be read.
  bool Stream(KelBrowseTree& tree, int levels);
  // Prints what the tree's view shows now: the nodes below expanded nodes, opening nothing.
  bool Print(const KelBrowseTree& tree);

  // The text after an entry's name, in the program's own marks: "/" for a directory, " -> target"
  // for a link, and why a directory cannot be read.
  static std::string Decoration(const KelBrowseEntry& entry);
  // "1 file", "2 files": the count and the noun that goes with it.
  static std::string Counted(long count, const char* one, const char* many);

 private:
  // Stream with an opener, Print without: with none, the walk follows the expanded nodes.
  bool Walk(const KelBrowseTree& tree, KelBrowseTree* opener, int levels);
  // The node's strings, separated by blanks, added to the line.
  void PrintText(KelTextViewGraphNode* node);
  // A node below the root: its text and marks end the line, which is written; counted. `opened`: the walk opened its
  // folder (tree's marks tell only then that it cannot be read).
  void PrintEntry(KelTextViewGraphNode* node, bool opened);

  std::ostream& _out;
  Marks _marks;
  const char* _branch;
  const char* _lastBranch;
  const char* _pipe;
  const char* _space;
  std::string _prefix;
  std::string _line;  // the line being made
  long _directories = 0;
  long _files = 0;
  bool _unreadable = false;
};

#endif
