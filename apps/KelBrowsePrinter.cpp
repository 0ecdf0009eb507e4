#include "KelBrowsePrinter.h"

#include <vector>

#include "KelBrowseTree.h"
#include "KelTextViewGraphNode.h"

KelBrowsePrinter::KelBrowsePrinter(std::ostream& out, bool utf8)
    : _out(out),
      _branch(utf8 ? "\u251C\u2500\u2500 " : "|-- "),
      _lastBranch(utf8 ? "\u2514\u2500\u2500 " : "`-- "),
      _pipe(utf8 ? "\u2502   " : "|   "),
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

void KelBrowsePrinter::Print(const KelBrowseTree& tree) {
  _directories = _files = 0;
  _prefix.clear();
  KelTextViewGraphNode* root = tree.RootNode();
  // Depth first with a stack of the open nodes: as deep as the tree, never recursion.
  struct Open {
    KelTextViewGraphNode* node;
    int next;                // the next child link, 1-based
    int count;               // the node's child links
    std::size_t prefixSize;  // the prefix of the node's children
  };
  std::vector<Open> open;
  if (root) {
    PrintText(root);
    _out << '\n';
    if (KelBrowseTree::IsExpanded(root)) open.push_back({root, 1, root->GetNbChildLinks(), 0});
  }
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next > top.count) {
      open.pop_back();
      continue;
    }
    const bool last = top.next == top.count;
    KelTextViewGraphNode* child = KelBrowseTree::ChildAt(top.node, top.next++);
    if (!child) continue;
    _prefix.resize(top.prefixSize);
    _out << _prefix << (last ? _lastBranch : _branch);
    PrintEntry(child);
    const int count = KelBrowseTree::IsExpanded(child) ? child->GetNbChildLinks() : 0;
    if (count == 0) continue;
    _prefix += last ? _space : _pipe;
    open.push_back({child, 1, count, _prefix.size()});
  }
  _out << '\n' << Counted(_directories, "directory", "directories") << ", " << Counted(_files, "file", "files") << '\n';
}

void KelBrowsePrinter::PrintText(KelTextViewGraphNode* node) {
  const char* blank = "";
  for (const KelUnicodeString& text : node->GetText()) {
    _out << blank << text.Str();
    blank = " ";
  }
}

void KelBrowsePrinter::PrintEntry(KelTextViewGraphNode* node) {
  PrintText(node);
  const KelBrowseEntry* entry = KelBrowseTree::EntryOf(node);
  if (entry) _out << Decoration(*entry);
  _out << '\n';
  if (entry && entry->IsDirectory())
    ++_directories;
  else
    ++_files;
}
