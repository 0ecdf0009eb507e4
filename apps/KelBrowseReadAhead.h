// KelBrowseReadAhead: reads a tree's folders on a thread of its own, in the order a depth-first
// walk asks for them (each folder, then its sub-folders in their order, down to a depth), so that
// the walk finds each folder already read while it works on the one before. It keeps at most
// kAhead folders read ahead. The walk takes each folder by its path; when the path is not the
// next one read ahead (the disk changed meanwhile), the reader stops and the walk reads for itself
// from then on.
//
//   KelBrowseReadAhead ahead("/usr/share", false, KelBrowseEntry::FoldersFirst, -1);
//   KelBrowseListing listing;
//   if (!ahead.Take("/usr/share", listing)) listing = KelBrowseListing::Read("/usr/share", ...);
#ifndef KelBrowseReadAhead_H
#define KelBrowseReadAhead_H

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "KelBrowseListing.h"

class KelBrowseReadAhead {
 public:
  static constexpr std::size_t kAhead = 64;

  // Reads `root` and the folders below it, `levels` levels deep (negative: every level; 0: the root
  // only), as KelBrowseListing::Read does with `showHidden` and `order`.
  KelBrowseReadAhead(std::string root, bool showHidden, KelBrowseEntry::Order order, int levels);
  ~KelBrowseReadAhead();
  KelBrowseReadAhead(const KelBrowseReadAhead&) = delete;
  KelBrowseReadAhead& operator=(const KelBrowseReadAhead&) = delete;

  // The next folder read ahead, when it is `path`; false (and no more reading ahead) otherwise.
  bool Take(const std::string& path, KelBrowseListing& listing);

 private:
  void ReadAll();
  // Hands a folder over; false when the walk no longer wants any.
  bool Give(KelBrowseListing listing);

  const std::string _root;
  const bool _showHidden;
  const KelBrowseEntry::Order _order;
  const int _levels;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<KelBrowseListing> _ready;
  bool _finished = false;  // the reader read everything
  bool _stopped = false;   // the walk wants no more
  std::thread _reader;
};

#endif
