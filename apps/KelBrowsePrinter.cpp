#include "KelBrowsePrinter.h"

#include <vector>

#include "KelBrowseTree.h"
#include "KelTextViewGraphNode.h"

KelBrowsePrinter::KelBrowsePrinter(std::ostream& out, bool utf8, Marks marks)
    : _out(out),
      _marks(marks),
      _branch(utf8 ? "\u251C\u2500\u2500 " : "|-- "),
      _lastBranch(utf8 ? "\u2514\u2500\u2500 " : "`-- "),
      // tree's own line keeps its blanks from breaking: two no-break spaces, then a space.
      _pipe(!utf8                ? "|   "
            : marks == TreeMarks ? "\u2502\u00A0\u00A0 "
                                 : "\u2502   "),
      _space("    ") {}

std::string KelBrowsePrinter::Decoration(const KelBrowseEntry& entry) {
  switch (entry.GetKind()) {
    case KelBrowseEntry::Directory:
      return entry.ReadError().empty() ? "/" : "/  [cannot read: " + entry.ReadError() + "]";
    case KelBrowseEntry::Symlink:
      return " -> " + entry.LinkTarget();
    default:
      return {};
  }
}

std::string KelBrowsePrinter::Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

bool KelBrowsePrinter::Stream(KelBrowseTree& tree, int levels) { return Walk(tree, &tree, levels); }

bool KelBrowsePrinter::Print(const KelBrowseTree& tree) { return Walk(tree, nullptr, -1); }

bool KelBrowsePrinter::Walk(const KelBrowseTree& tree, KelBrowseTree* opener, int levels) {
  _directories = _files = 0;
  _unreadable = false;
  _prefix.clear();
  KelTextViewGraphNode* root = tree.RootNode();
  // Depth first with a stack of the open folders: as deep as the tree, never recursion.
  struct Open {
    KelTextViewGraphNode* node;
    int next;                // the next child link, 1-based
    int count;               // the node's child links
    std::size_t prefixSize;  // the prefix of the node's children
  };
  std::vector<Open> open;
  bool rootShowsEntries = false;
  if (root) {
    _line.clear();
    PrintText(root);
    _line += '\n';
    _out.write(_line.data(), static_cast<std::streamsize>(_line.size()));
    if (KelBrowseTree::IsExpanded(root) && root->GetNbChildLinks() > 0) {
      open.push_back({root, 1, root->GetNbChildLinks(), 0});
      rootShowsEntries = true;
    }
  }
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next > top.count) {
      KelTextViewGraphNode* done = top.node;
      open.pop_back();
      if (opener && !open.empty()) opener->Close(done);
      continue;
    }
    const bool last = top.next == top.count;
    const std::size_t prefixSize = top.prefixSize;
    KelTextViewGraphNode* child = KelBrowseTree::ChildAt(top.node, top.next++);
    if (!child) continue;
    KelBrowseEntry* entry = KelBrowseTree::EntryOf(child);
    const int level = static_cast<int>(open.size());
    // Read before its line is written, which tells whether it could be read.
    const bool opens =
        opener ? entry && entry->IsDirectory() && (levels < 0 || level < levels) : KelBrowseTree::IsExpanded(child);
    if (opener && opens) opener->Open(child);
    // A folder at the depth limit is looked into only to tell whether it can be read.
    if (opener && !opens && _marks == OwnMarks && entry && entry->IsDirectory() && !entry->IsScanned() &&
        entry->ReadError().empty())
      entry->Peek();
    _prefix.resize(prefixSize);
    _line.assign(_prefix).append(last ? _lastBranch : _branch);
    PrintEntry(child, opens);
    if (!opens) continue;
    const int count = KelBrowseTree::IsExpanded(child) ? child->GetNbChildLinks() : 0;
    if (count == 0) {
      if (opener) opener->Close(child);
      continue;
    }
    _prefix += last ? _space : _pipe;
    open.push_back({child, 1, count, _prefix.size()});
  }
  // tree counts the folder it lists among the directories once it shows an entry.
  if (_marks == TreeMarks && rootShowsEntries) ++_directories;
  _out << '\n' << Counted(_directories, "directory", "directories") << ", " << Counted(_files, "file", "files") << '\n';
  return !_unreadable;
}

void KelBrowsePrinter::PrintText(KelTextViewGraphNode* node) {
  const char* blank = "";
  for (const KelUnicodeString& text : node->GetText()) {
    _line.append(blank).append(text.Str());
    blank = " ";
  }
}

void KelBrowsePrinter::PrintEntry(KelTextViewGraphNode* node, bool opened) {
  PrintText(node);
  const KelBrowseEntry* entry = KelBrowseTree::EntryOf(node);
  const bool unreadable = entry && entry->IsDirectory() && !entry->ReadError().empty();
  if (entry && _marks == OwnMarks) {
    _line += Decoration(*entry);
    _unreadable = _unreadable || unreadable;
  } else if (entry && entry->GetKind() == KelBrowseEntry::Symlink) {
    _line.append(" -> ").append(entry->LinkTarget());
  } else if (unreadable && opened) {
    _line += "  [error opening dir]";
    _unreadable = true;
  }
  // One write a line: the stream's cost is per call, not per byte.
  _line += '\n';
  _out.write(_line.data(), static_cast<std::streamsize>(_line.size()));
  if (entry && (entry->IsDirectory() || entry->LinksToDirectory()))
    ++_directories;
  else
    ++_files;
}
