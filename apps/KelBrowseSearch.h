// KelBrowseSearch: the names below a folder, read from the disk in slices so that the screen
// stays responsive while it reads. It walks breadth first (the nearest entries first), never
// follows symbolic links, skips what it cannot read, and stops at kEntryLimit entries, so a
// search of a whole disk ends and says where it stopped. Over a JSON document it walks the
// document's entries in memory the same way, one object or array at a time, and tells each
// scalar's value beside its key.
//
//   KelBrowseSearch search("/usr", false);
//   while (search.Step(std::chrono::steady_clock::now() + std::chrono::milliseconds(20))) {
//     for (; seen < search.Count(); ++seen) search.Name(seen) ...   // between the slices: the keys
//   }
#ifndef KelBrowseSearch_H
#define KelBrowseSearch_H

#include <dirent.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "KelBrowseEntry.h"

class KelBrowseSearch {
 public:
  static constexpr long kEntryLimit = 200000;

  // `limit`: the number of entries it reads at most (tests give a small one).
  KelBrowseSearch(const std::string& root, bool showHidden, long limit = kEntryLimit);
  // The entries below the root of a document (KelBrowseEntry::NewDocumentRoot).
  explicit KelBrowseSearch(const KelBrowseEntry_var& document, long limit = kEntryLimit);
  ~KelBrowseSearch();
  KelBrowseSearch(const KelBrowseSearch&) = delete;
  KelBrowseSearch& operator=(const KelBrowseSearch&) = delete;

  // Reads on until `until` (at least a few entries); false once the walk is over.
  bool Step(std::chrono::steady_clock::time_point until);
  bool Done() const { return _done; }
  // Whether the walk stopped at the limit, with folders left unread.
  bool Limited() const { return _limited; }
  long Limit() const { return _limit; }

  // The entries read so far, in the order read: 0 .. Count()-1.
  long Count() const { return static_cast<long>(_entries.size()); }
  const std::string& Name(long index) const { return _entries[static_cast<std::size_t>(index)].name; }
  // In a document, a scalar's value as shown (KelBrowseEntry::Value); else empty.
  const std::string& Value(long index) const;
  // The names from below the root down to the entry, joined with '/'.
  std::string RelativePath(long index) const;

 private:
  struct Entry {
    long father;  // -1 for the root's entries
    std::string name;
  };
  // Opens the next folder in line; false when none is left.
  bool OpenNext();
  // Step over a document: reads whole objects and arrays (a thousand entries at most each).
  bool StepDocument(std::chrono::steady_clock::time_point until);

  std::string _root;
  bool _showHidden;
  long _limit;
  std::vector<Entry> _entries;
  std::deque<long> _folders;  // folders to read, by entry; -1 is the root
  DIR* _open = nullptr;
  long _openIndex = -1;
  // In a document: the objects and arrays to read, with their entry's index (-1: the root), and
  // the values of the entries read.
  std::deque<std::pair<KelBrowseEntry_var, long>> _documentFolders;
  std::vector<std::string> _values;
  bool _done = false;
  bool _limited = false;
};

#endif
