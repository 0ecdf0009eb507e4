#include "KelBrowseEntry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "KelBrowseName.h"
#include "KelDictionary.h"
#include "KelINavigateObject2.h"
#include "KelTie.h"

constexpr int KelBrowseEntry::kExactPeeks;

KEL_IMPLEMENT_CLASS(KelBrowseEntry, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "ArborixBrowse")

namespace {

void RegisterBindings() {
  static std::once_flag bound;
  std::call_once(bound, [] {
    KelBindSelf<KelBrowseEntry, KelINavigateObject>();
    KelBindTie<TIEKelINavigateObject2<KelBrowseEntry>>();
  });
}

KelBrowseEntry::Kind KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return KelBrowseEntry::Directory;
  if (S_ISLNK(mode)) return KelBrowseEntry::Symlink;
  if (S_ISREG(mode)) return KelBrowseEntry::File;
  return KelBrowseEntry::Other;
}

KelBrowseEntry::Kind KindOf(int directory, const dirent* entry) {
  switch (entry->d_type) {
    case DT_DIR:
      return KelBrowseEntry::Directory;
    case DT_LNK:
      return KelBrowseEntry::Symlink;
    case DT_REG:
      return KelBrowseEntry::File;
    case DT_UNKNOWN:
      break;
    default:
      return KelBrowseEntry::Other;
  }
  struct stat status;
  if (fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return KelBrowseEntry::Other;
  return KindOf(status.st_mode);
}

std::string LinkTargetOf(int directory, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlinkat(directory, name.c_str(), &target[0], target.size());
    if (length < 0) return "?";
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return KelBrowseName::Escape(target);
    }
    target.resize(target.size() * 2);
  }
}

bool IsShown(const char* name, bool showHidden) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return showHidden || name[0] != '.';
}

// Directories first, then by the names' bytes: the same order in every locale.
bool FolderComesBefore(const KelBrowseEntry_var& a, const KelBrowseEntry_var& b) {
  if (a->IsDirectory() != b->IsDirectory()) return a->IsDirectory();
  return a->RawName() < b->RawName();
}

// By name as the locale collates; names it holds equal, by their bytes.
bool NameCollatesBefore(const KelBrowseEntry_var& a, const KelBrowseEntry_var& b) {
  const int order = std::strcoll(a->RawName().c_str(), b->RawName().c_str());
  return order != 0 ? order < 0 : a->RawName() < b->RawName();
}

bool IsDirectoryAt(int directory, const std::string& name) {
  struct stat status;
  return fstatat(directory, name.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode);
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

KelBrowseEntry_var KelBrowseEntry::NewRoot(const std::string& path, const Reading& reading) {
  return KelMake<KelBrowseEntry>(nullptr, path, Directory, reading);
}

KelListValKelUnicodeString* KelBrowseEntry::GetIdentifiers() {
  auto* identifiers = new KelListValKelUnicodeString(1);
  identifiers->Append(KelUnicodeString(_displayName));
  return identifiers;
}

KelListValKelBaseUnknown_var* KelBrowseEntry::GetChildren() {
  const std::vector<KelBrowseEntry_var>& children = Children();
  auto* list = new KelListValKelBaseUnknown_var(static_cast<int>(children.size()));
  for (const KelBrowseEntry_var& child : children) list->Append(KelBaseUnknown_var(child));
  return list;
}

HRESULT KelBrowseEntry::HasChildren(unsigned char& result) {
  if (_scanned || _kind != Directory) {
    result = _children.empty() ? 0 : 1;
    return S_OK;
  }
  if (!_reading.peek || (_father && _father->_peeksLeft <= 0)) {
    result = 1;  // not peeked into: told when it is read
    return S_OK;
  }
  if (_father) --_father->_peeksLeft;
  result = Peek() ? 1 : 0;
  return S_OK;
}

bool KelBrowseEntry::Peek() {
  DIR* directory = opendir(Path().c_str());
  if (!directory) {
    _readError = std::strerror(errno);
    return false;
  }
  bool shown = false;
  while (const dirent* entry = readdir(directory))
    if (IsShown(entry->d_name, _reading.showHidden)) {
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
  DIR* directory = opendir(Path().c_str());
  if (!directory) {
    _readError = std::strerror(errno);
    return read;
  }
  _readError.clear();
  const int descriptor = dirfd(directory);
  // The entries already known, by name, so that those that stay keep their objects.
  std::vector<KelBrowseEntry*> known;
  known.reserve(_children.size());
  for (const KelBrowseEntry_var& child : _children) known.push_back(child.get());
  const auto byName = [](const KelBrowseEntry* a, const KelBrowseEntry* b) { return a->_rawName < b->_rawName; };
  std::sort(known.begin(), known.end(), byName);
  while (const dirent* entry = readdir(directory)) {
    if (!IsShown(entry->d_name, _reading.showHidden)) continue;
    const Kind kind = KindOf(descriptor, entry);
    const auto found = std::lower_bound(known.begin(), known.end(), entry->d_name,
                                        [](const KelBrowseEntry* a, const char* name) { return a->_rawName < name; });
    KelBrowseEntry_var child;
    if (found != known.end() && (*found)->_rawName == entry->d_name && (*found)->_kind == kind)
      child = KelBrowseEntry_var(*found);
    else
      child = KelMake<KelBrowseEntry>(this, entry->d_name, kind, _reading);
    if (kind == Symlink) {
      child->_linkTarget = LinkTargetOf(descriptor, child->_rawName);
      child->_linksToDirectory = IsDirectoryAt(descriptor, child->_rawName);
    }
    read.push_back(std::move(child));
  }
  closedir(directory);
  std::sort(read.begin(), read.end(), _reading.order == FoldersFirst ? FolderComesBefore : NameCollatesBefore);
  return read;
}

bool KelBrowseEntry::Rescan() {
  if (_kind != Directory) return false;
  std::vector<KelBrowseEntry_var> read = Read();
  const bool changed = !_scanned || read.size() != _children.size() ||
                       !std::equal(read.begin(), read.end(), _children.begin(),
                                   [](const KelBrowseEntry_var& a, const KelBrowseEntry_var& b) { return a == b; });
  // Entries that went no longer reach this directory; those that stay still do.
  for (const KelBrowseEntry_var& old : _children) old->_father = nullptr;
  for (const KelBrowseEntry_var& kept : read) kept->_father = this;
  _children.swap(read);
  _scanned = true;
  _peeksLeft = kExactPeeks;
  return changed;
}

void KelBrowseEntry::Forget() {
  for (const KelBrowseEntry_var& child : _children) child->_father = nullptr;
  _children.clear();
  _scanned = false;
}

KelBrowseEntry* KelBrowseEntry::FindChild(const std::string& rawName) const {
  for (const KelBrowseEntry_var& child : _children)
    if (child->_rawName == rawName) return child.get();
  return nullptr;
}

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
  const KelBrowseEntry* root = this;
  while (root->_father) root = root->_father;
  const std::string relative = RelativePath();
  if (relative.empty()) return root->_rawName;
  std::string path = root->_rawName;
  if (path.empty() || path.back() != '/') path += '/';
  return path + relative;
}
