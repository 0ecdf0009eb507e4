#include "KelBrowsePrinter.h"

KelBrowsePrinter::KelBrowsePrinter(std::ostream& out, int depth, bool utf8)
    : _out(out),
      _depth(depth),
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

void KelBrowsePrinter::Print(KelBrowseEntry& root) {
  _directories = _files = 0;
  _prefix.clear();
  _out << root.DisplayName() << '\n';
  if (_depth != 0) PrintChildren(root, 1);
  _out << '\n'
       << _directories << (_directories == 1 ? " directory, " : " directories, ") << _files
       << (_files == 1 ? " file" : " files") << '\n';
}

void KelBrowsePrinter::PrintChildren(KelBrowseEntry& directory, int level) {
  const std::vector<KelBrowseEntry_var>& children = directory.Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    KelBrowseEntry& child = *children[i];
    const bool last = i + 1 == children.size();
    const bool descend = child.IsDirectory() && (_depth < 0 || level < _depth);
    if (descend) child.Children();
    _out << _prefix << (last ? _lastBranch : _branch) << child.DisplayName() << Decoration(child) << '\n';
    if (child.IsDirectory())
      ++_directories;
    else
      ++_files;
    if (!descend) continue;
    const std::size_t kept = _prefix.size();
    _prefix += last ? _space : _pipe;
    PrintChildren(child, level + 1);
    _prefix.resize(kept);
    child.Forget();  // a printed sub-tree is not needed again
  }
}
