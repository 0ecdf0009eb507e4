/*
 * Gives the navigation tree one object per directory entry and reads a directory only when its
 * children are needed. GetChildren goes through Children to Rescan, where Read builds the new
 * list, reusing objects already held; before that, HasChildren may answer from a short peek. A
 * directory holds its children by handle, while each child has a plain pointer to its father,
 * cleared before the directory drops it. Paths are rebuilt along these pointers on each call, so
 * renaming a directory also changes the paths below it.
 */
#include "KelBrowseEntry.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "KelBrowseListing.h"
#include "KelBrowseName.h"
#include "KelBrowseReadAhead.h"
#include "KelDictionary.h"
#include "KelINavigateObject2.h"
#include "KelTie.h"

constexpr int KelBrowseEntry::kExactPeeks;

KEL_IMPLEMENT_CLASS(KelBrowseEntry, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "ArborixBrowse")

namespace {

// Every constructor calls this; the once flag lets the first call do the binding and makes
// concurrent ones wait for it.
void RegisterBindings() {
  static std::once_flag bound;
  std::call_once(bound, [] {
    KelBindSelf<KelBrowseEntry, KelINavigateObject>();
    KelBindTie<TIEKelINavigateObject2<KelBrowseEntry>>();
  });
}

}  // namespace

KelBrowseEntry::KelBrowseEntry(KelBrowseEntry* father, std::string rawName, Kind kind, const Reading& reading)
    : _father(father),
      _rawName(std::move(rawName)),
      _displayName(KelBrowseName::Escape(_rawName)),
      _kind(kind),
      _reading(reading) {
  RegisterBindings();
}

KelBrowseEntry::~KelBrowseEntry() {
  // The tree may still hold a child for a moment; it must not reach a father that is gone.
  for (const KelBrowseEntry_var& child : _children) child->_father = nullptr;
}

// The root's raw name is a whole path, not a single name; Path relies on that.
KelBrowseEntry_var KelBrowseEntry::NewRoot(const std::string& path, const Reading& reading) {
  return KelMake<KelBrowseEntry>(nullptr, path, Directory, reading);
}

KelListValKelUnicodeString* KelBrowseEntry::GetIdentifiers() {
  auto* identifiers = new KelListValKelUnicodeString(1);
  identifiers->Append(KelUnicodeString(_displayName));
  return identifiers;
}

// The list is new on each call and not kept here, but its elements are the directory's own child
// objects.
KelListValKelBaseUnknown_var* KelBrowseEntry::GetChildren() {
  const std::vector<KelBrowseEntry_var>& children = Children();
  auto* list = new KelListValKelBaseUnknown_var(static_cast<int>(children.size()));
  for (const KelBrowseEntry_var& child : children) list->Append(KelBaseUnknown_var(child));
  return list;
}

HRESULT KelBrowseEntry::HasChildren(unsigned char& result) {
  // After a scan the answer is exact; anything but a directory has no children and gives 0.
  if (_scanned || _kind != Directory) {
    result = _children.empty() ? 0 : 1;
    return S_OK;
  }
  if (!_reading.peek || (_father && _father->_peeksLeft <= 0)) {
    result = 1;  // not peeked into: told when it is read
    return S_OK;
  }
  // The father's budget limits how many of its subdirectories are opened just to answer this. Once
  // it is spent, the remaining unread ones answer 1 without being opened.
  if (_father) --_father->_peeksLeft;
  result = Peek() ? 1 : 0;
  return S_OK;
}

// Stops at the first name that would be shown. A directory that cannot be opened counts as empty
// and leaves the reason in _readError.
bool KelBrowseEntry::Peek() {
  DIR* directory = opendir(Path().c_str());
  if (!directory) {
    _readError = std::strerror(errno);
    return false;
  }
  bool shown = false;
  while (const dirent* entry = readdir(directory))
    if (KelBrowseListing::IsShown(entry->d_name, _reading.showHidden)) {
      shown = true;
      break;
    }
  closedir(directory);
  return shown;
}

const std::vector<KelBrowseEntry_var>& KelBrowseEntry::Children() {
  if (!_scanned) Rescan();
  return _children;
}

std::vector<KelBrowseEntry_var> KelBrowseEntry::Read() {
  std::vector<KelBrowseEntry_var> read;
  const std::string path = Path();
  KelBrowseListing listing;
  // A listing already read ahead for this path is used up here; otherwise the directory is read
  // now.
  if (!_reading.readAhead || !_reading.readAhead->Take(path, listing))
    listing = KelBrowseListing::Read(path, _reading.showHidden, _reading.order);
  if (listing.error != 0) {
    // The empty result makes Rescan drop the children known so far.
    _readError = std::strerror(listing.error);
    return read;
  }
  _readError.clear();
  // The entries already known, by name, so that those that stay keep their objects.
  std::vector<KelBrowseEntry*> known;
  // Plain pointers are enough, as _children holds these objects until Rescan swaps the lists.
  // Sorting them once allows a binary search for each item.
  known.reserve(_children.size());
  for (const KelBrowseEntry_var& child : _children) known.push_back(child.get());
  const auto byName = [](const KelBrowseEntry* a, const KelBrowseEntry* b) { return a->_rawName < b->_rawName; };
  std::sort(known.begin(), known.end(), byName);
  read.reserve(listing.items.size());
  for (KelBrowseListing::Item& item : listing.items) {
    const auto found =
        std::lower_bound(known.begin(), known.end(), item.name,
                         [](const KelBrowseEntry* a, const std::string& name) { return a->_rawName < name; });
    KelBrowseEntry_var child;
    // The kind must match too: a file replaced by a directory of the same name gets a new object.
    if (found != known.end() && (*found)->_rawName == item.name && (*found)->_kind == item.kind)
      child = KelBrowseEntry_var(*found);
    else
      child = KelMake<KelBrowseEntry>(this, std::move(item.name), item.kind, _reading);
    // Set on reused objects as well, since a link can get another target while its name and kind
    // stay the same.
    child->_linkTarget = std::move(item.linkTarget);
    child->_linksToDirectory = item.linksToDirectory;
    read.push_back(std::move(child));
  }
  return read;
}

bool KelBrowseEntry::Rescan() {
  if (_kind != Directory) return false;
  std::vector<KelBrowseEntry_var> read = Read();
  // A first scan counts as a change even when it finds nothing. After that the objects are
  // compared in order, so a mere reordering counts too.
  const bool changed = !_scanned || read.size() != _children.size() ||
                       !std::equal(read.begin(), read.end(), _children.begin(),
                                   [](const KelBrowseEntry_var& a, const KelBrowseEntry_var& b) { return a == b; });
  // Entries that went no longer reach this directory; those that stay still do.
  for (const KelBrowseEntry_var& old : _children) old->_father = nullptr;
  // Has to follow the loop above, which cleared the father of the kept entries as well.
  for (const KelBrowseEntry_var& kept : read) kept->_father = this;
  // `read` now holds the old list, so entries that went are released on return, after their father
  // was cleared.
  _children.swap(read);
  _scanned = true;
  // Each scan gives the subdirectories a fresh budget of peeks.
  _peeksLeft = kExactPeeks;
  return changed;
}

// Changes only this object, not the disk. With the new name in place, the next Rescan finds the
// entry again and keeps its object.
void KelBrowseEntry::Rename(const std::string& rawName) {
  _rawName = rawName;
  _displayName = KelBrowseName::Escape(_rawName);
}

// Back to the unread state: the next Children call scans again and makes new objects, even for
// names that did not change.
void KelBrowseEntry::Forget() {
  for (const KelBrowseEntry_var& child : _children) child->_father = nullptr;
  _children.clear();
  _scanned = false;
}

// Searches only what has been read; it starts no scan, so an unread directory gives null.
KelBrowseEntry* KelBrowseEntry::FindChild(const std::string& rawName) const {
  for (const KelBrowseEntry_var& child : _children)
    if (child->_rawName == rawName) return child.get();
  return nullptr;
}

// Collects names upwards, leaving out the root, and joins them in reverse: "main", then "src",
// gives "src/main". The root itself gives an empty path.
std::string KelBrowseEntry::RelativePath() const {
  std::vector<const std::string*> names;
  for (const KelBrowseEntry* entry = this; entry && entry->_father; entry = entry->_father)
    names.push_back(&entry->_rawName);
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '/';
    path += **name;
  }
  return path;
}

std::string KelBrowseEntry::Path() const {
  // An entry cut off from its father is its own root here, so its path is just its raw name.
  const KelBrowseEntry* root = this;
  while (root->_father) root = root->_father;
  const std::string relative = RelativePath();
  if (relative.empty()) return root->_rawName;
  std::string path = root->_rawName;
  // A root of "/" already ends in the separator: with "usr" it gives "/usr", not "//usr".
  if (path.empty() || path.back() != '/') path += '/';
  return path + relative;
}
