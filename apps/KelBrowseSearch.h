// KelBrowseSearch: the names below a folder, read from the disk in slices so that the screen
// stays responsive while it reads. It walks breadth first (the nearest entries first), never
// follows symbolic links, skips what it cannot read, and stops at kEntryLimit entries, so a
// search of a whole disk ends and says where it stopped.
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

class KelBrowseSearch {
 public:
  static constexpr long kEntryLimit = 200000;

  // `limit`: the number of entries it reads at most (tests give a small one).
  KelBrowseSearch(const std::string& root, bool showHidden, long limit = kEntryLimit);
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
  // The names from below the root down to the entry, joined with '/'.
  std::string RelativePath(long index) const;

 private:
  struct Entry {
    long father;  // -1 for the root's entries
    std::string name;
  };
  // Opens the next folder in line; false when none is left.
  bool OpenNext();

  std::string _root;
  bool _showHidden;
  long _limit;
  std::vector<Entry> _entries;
  std::deque<long> _folders;  // folders to read, by entry; -1 is the root
  DIR* _open = nullptr;
  long _openIndex = -1;
  bool _done = false;
  bool _limited = false;
};

#endif
