#include "KelBrowseReadAhead.h"

#include <utility>
#include <vector>

constexpr std::size_t KelBrowseReadAhead::kAhead;

KelBrowseReadAhead::KelBrowseReadAhead(std::string root, bool showHidden, KelBrowseEntry::Order order, int levels)
    : _root(std::move(root)), _showHidden(showHidden), _order(order), _levels(levels) {
  _reader = std::thread([this] { ReadAll(); });
}

KelBrowseReadAhead::~KelBrowseReadAhead() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopped = true;
  }
  _changed.notify_all();
  _reader.join();
}

bool KelBrowseReadAhead::Take(const std::string& path, KelBrowseListing& listing) {
  std::unique_lock<std::mutex> lock(_mutex);
  _changed.wait(lock, [this] { return _stopped || _finished || !_ready.empty(); });
  if (_stopped || _ready.empty() || _ready.front().path != path) {
    _stopped = true;
    _ready.clear();
    lock.unlock();
    _changed.notify_all();
    return false;
  }
  listing = std::move(_ready.front());
  _ready.pop_front();
  lock.unlock();
  _changed.notify_all();
  return true;
}

bool KelBrowseReadAhead::Give(KelBrowseListing listing) {
  std::unique_lock<std::mutex> lock(_mutex);
  _changed.wait(lock, [this] { return _stopped || _ready.size() < kAhead; });
  if (_stopped) return false;
  _ready.push_back(std::move(listing));
  lock.unlock();
  _changed.notify_all();
  return true;
}

void KelBrowseReadAhead::ReadAll() {
  // Depth first with a stack of the folders being gone through: as deep as the tree, never
  // recursion. A folder's path is its father's and its name, as the entries build it.
  struct Open {
    std::string path;
    std::vector<std::string> folders;  // the sub-folders still to read, last first
  };
  std::vector<Open> open;
  std::string path = _root;
  for (bool more = true; more;) {
    KelBrowseListing listing = KelBrowseListing::Read(path, _showHidden, _order);
    Open folder{path, {}};
    // The walk opens a sub-folder of level L when L < levels.
    const int subLevel = static_cast<int>(open.size()) + 1;
    if (_levels < 0 || subLevel < _levels)
      for (auto item = listing.items.rbegin(); item != listing.items.rend(); ++item)
        if (item->kind == KelBrowseEntry::Directory) folder.folders.push_back(item->name);
    if (!Give(std::move(listing))) return;
    open.push_back(std::move(folder));
    more = false;
    while (!open.empty()) {
      Open& top = open.back();
      if (top.folders.empty()) {
        open.pop_back();
        continue;
      }
      path = top.path;
      if (path.empty() || path.back() != '/') path += '/';
      path += top.folders.back();
      top.folders.pop_back();
      more = true;
      break;
    }
  }
  std::lock_guard<std::mutex> lock(_mutex);
  _finished = true;
  _changed.notify_all();
}
