// KelBrowseEntry: one file-system entry as a model object of the navigation tree. It answers
// KelINavigateObject (identification string: the entry's escaped name; children: the entries of
// a directory, directories first, then by name) and KelINavigateObject2 (whether a directory has
// children, answered from what was read or by reading only until the first shown entry).
//
// Peeking costs a few system calls per folder, so a folder's first kExactPeeks sub-folders are
// peeked into and the others, until they are read, answer that they may have children: a folder
// of 100,000 sub-folders still opens at once, its empty ones losing their activator when opened.
//
// A directory reads its entries once and keeps them; Rescan reads again and keeps the objects of
// the entries that stay, so the tree keeps their nodes, expansion and selection. Symbolic links
// are never followed: they are leaves that show their target. A directory that cannot be read
// has no children and tells why.
//
//   KelBrowseEntry_var root = KelBrowseEntry::NewRoot("/etc", false);
//   root->Rescan();                      // after a change on disk; true when the entries changed
//   for (const KelBrowseEntry_var& e : root->Children()) e->DisplayName();
#ifndef KelBrowseEntry_H
#define KelBrowseEntry_H

#include <string>
#include <vector>

#include "KelINavigateObject.h"

class KelBrowseEntry;
class KelBrowseReadAhead;
using KelBrowseEntry_var = KelVar<KelBrowseEntry>;

class KelBrowseEntry : public KelINavigateObject {
  KEL_DECLARE_CLASS(KelBrowseEntry)
 public:
  enum Kind { File, Directory, Symlink, Other };
  // How a directory's entries follow each other: directories first, then by the names' bytes
  // (the same in every locale); or all by name as the locale collates them.
  enum Order { FoldersFirst, ByLocale };

  // How a tree's directories are read: whether hidden names are shown, in which order, and
  // whether a folder peeks into its sub-folders to tell which have entries (a walk that reads
  // every folder anyway does without).
  // `readAhead`, when set, hands over the folders it read before they are asked for.
  struct Reading {
    bool showHidden = false;
    Order order = FoldersFirst;
    bool peek = true;
    KelBrowseReadAhead* readAhead = nullptr;
  };

  // The root entry of a tree: `path` as given (shown as it is, escaped), read as a directory; its
  // entries and theirs are read as `reading` says.
  static KelBrowseEntry_var NewRoot(const std::string& path, const Reading& reading);
  static KelBrowseEntry_var NewRoot(const std::string& path, bool showHidden) {
    return NewRoot(path, Reading{showHidden});
  }
  ~KelBrowseEntry() override;

  KelListValKelUnicodeString* GetIdentifiers() override;
  KelListValKelBaseUnknown_var* GetChildren() override;
  // KelINavigateObject2, through its TIE.
  HRESULT HasChildren(unsigned char& result);
  static constexpr int kExactPeeks = 4096;

  // The entries, read on first use.
  const std::vector<KelBrowseEntry_var>& Children();
  // Reads the directory again; true when the shown entries or their kinds changed.
  bool Rescan();
  // The entry under a new name (renamed on the disk): it keeps its object, so its node keeps its
  // expansion and its mark.
  void Rename(const std::string& rawName);
  // Lets go of the entries read; the next use reads them again.
  void Forget();
  // Reads the directory only until its first shown entry: whether it has one. A directory that
  // cannot be read has none, and tells why.
  bool Peek();
  // Whether the entries were read at least once.
  bool IsScanned() const { return _scanned; }
  // The entry called `rawName` among the entries read, or null.
  KelBrowseEntry* FindChild(const std::string& rawName) const;

  Kind GetKind() const { return _kind; }
  bool IsDirectory() const { return _kind == Directory; }
  const std::string& RawName() const { return _rawName; }
  const std::string& DisplayName() const { return _displayName; }
  // The link's target, escaped; empty for other kinds.
  const std::string& LinkTarget() const { return _linkTarget; }
  // Whether the link leads to a directory (it is still never followed).
  bool LinksToDirectory() const { return _linksToDirectory; }
  // Why the directory cannot be read, or empty.
  const std::string& ReadError() const { return _readError; }
  // The path on disk, from the root's path down.
  std::string Path() const;
  // The names from below the root down to this entry, joined with '/'; empty for the root.
  std::string RelativePath() const;
  KelBrowseEntry* Father() const { return _father; }

 private:
  template <class T, class... Args>
  friend KelVar<T> KelMake(Args&&... args);  // entries are made through NewRoot and Read only
  KelBrowseEntry(KelBrowseEntry* father, std::string rawName, Kind kind, const Reading& reading);
  std::vector<KelBrowseEntry_var> Read();

  KelBrowseEntry* _father;  // no reference: the father holds its children and forgets them last
  std::string _rawName;
  std::string _displayName;
  std::string _linkTarget;
  std::string _readError;
  std::vector<KelBrowseEntry_var> _children;
  Kind _kind;
  int _peeksLeft = kExactPeeks;  // for the sub-folders' HasChildren, until read again
  Reading _reading;
  bool _linksToDirectory = false;
  bool _scanned = false;
};

#endif
