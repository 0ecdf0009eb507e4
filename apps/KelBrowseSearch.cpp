/*
 * Walks a tree breadth first in slices, appending each name to one growing list and queueing
 * folders by their index in it. Since an entry holds its father's index rather than a path,
 * entries must keep their positions. The constructor used fills one of two queues, and that choice
 * sends Step to the disk or to the document; the folder being read stays open between slices.
 */
#include "KelBrowseSearch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

constexpr long KelBrowseSearch::kEntryLimit;

KelBrowseSearch::KelBrowseSearch(const std::string& root, bool showHidden, long limit)
    : _root(root), _showHidden(showHidden), _limit(limit) {
  _folders.push_back(-1);
}

KelBrowseSearch::KelBrowseSearch(const KelBrowseEntry_var& document, long limit) : _showHidden(true), _limit(limit) {
  _documentFolders.emplace_back(document, -1);
}

const std::string& KelBrowseSearch::Value(long index) const {
  static const std::string none;
  // Only StepDocument fills the values, one for each entry, so a walk of the disk has none to
  // index.
  return _values.empty() ? none : _values[static_cast<std::size_t>(index)];
}

bool KelBrowseSearch::StepDocument(std::chrono::steady_clock::time_point until) {
  while (!_documentFolders.empty()) {
    if (std::chrono::steady_clock::now() >= until) return true;
    // Moved out first, because pop_front destroys the queue's element.
    const std::pair<KelBrowseEntry_var, long> folder = std::move(_documentFolders.front());
    _documentFolders.pop_front();
    for (const KelBrowseEntry_var& child : folder.first->Children()) {
      // Tested before adding, so a tree of exactly the limit's size does not count as limited.
      if (Count() >= _limit) {
        _limited = true;
        _done = true;
        _documentFolders.clear();
        return false;
      }
      _entries.push_back({folder.second, child->RawName()});
      _values.push_back(child->Value());
      if (child->IsDirectory()) _documentFolders.emplace_back(child, Count() - 1);
    }
  }
  _done = true;
  return false;
}

KelBrowseSearch::~KelBrowseSearch() {
  if (_open) closedir(_open);
}

std::string KelBrowseSearch::RelativePath(long index) const {
  std::vector<const std::string*> names;
  // With entries 0 {-1, "a"} and 1 {0, "b"}, index 1 gathers "b", "a", which is joined backwards
  // as "a/b".
  for (long at = index; at >= 0; at = _entries[static_cast<std::size_t>(at)].father)
    names.push_back(&_entries[static_cast<std::size_t>(at)].name);
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '/';
    path += **name;
  }
  return path;
}

bool KelBrowseSearch::OpenNext() {
  while (!_folders.empty()) {
    _openIndex = _folders.front();
    _folders.pop_front();
    std::string path = _root;
    if (_openIndex >= 0) {
      if (path.empty() || path.back() != '/') path += '/';
      path += RelativePath(_openIndex);
    }
    // A folder that cannot be read (gone, no permission, a path too long) is passed over.
    if ((_open = opendir(path.c_str()))) return true;
  }
  return false;
}

bool KelBrowseSearch::Step(std::chrono::steady_clock::time_point until) {
  if (!_documentFolders.empty()) return StepDocument(until);
  for (int read = 0; !_done; ++read) {
    // The clock is read once in 256 passes, first at pass 255; skipped names and folder ends count
    // as passes too.
    if (read % 256 == 255 && std::chrono::steady_clock::now() >= until) return true;
    if (!_open && !OpenNext()) {
      _done = true;
      break;
    }
    const dirent* entry = readdir(_open);
    if (!entry) {
      closedir(_open);
      _open = nullptr;
      continue;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || (!_showHidden && name[0] == '.')) continue;
    if (Count() >= _limit) {
      _limited = true;
      _done = true;
      break;
    }
    bool directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat status;
      // Some file systems report no type. Not following links keeps a link to a folder a leaf, and
      // a failed fstatat counts as no folder.
      directory = fstatat(dirfd(_open), name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
    }
    _entries.push_back({_openIndex, name});
    if (directory) _folders.push_back(Count() - 1);
  }
  // Only stopping at the limit leaves a folder open here.
  if (_done && _open) {
    closedir(_open);
    _open = nullptr;
  }
  return false;
}
