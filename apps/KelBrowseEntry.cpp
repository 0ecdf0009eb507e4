#include "KelBrowseEntry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "KelBrowseJsonValue.h"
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
bool ComesBefore(const KelBrowseEntry_var& a, const KelBrowseEntry_var& b) {
  if (a->IsDirectory() != b->IsDirectory()) return a->IsDirectory();
  return a->RawName() < b->RawName();
}

}  // namespace

KelBrowseEntry::KelBrowseEntry(KelBrowseEntry* father, std::string rawName, Kind kind, bool showHidden)
    : _father(father),
      _rawName(std::move(rawName)),
      _displayName(KelBrowseName::Escape(_rawName)),
      _kind(kind),
      _showHidden(showHidden) {
  RegisterBindings();
}

KelBrowseEntry::~KelBrowseEntry() {
  // The tree may still hold a child for a moment; it must not reach a father that is gone.
  for (const KelBrowseEntry_var& child : _children) child->_father = nullptr;
}

KelBrowseEntry_var KelBrowseEntry::NewRoot(const std::string& path, bool showHidden) {
  return KelMake<KelBrowseEntry>(nullptr, path, Directory, showHidden);
}

KelBrowseEntry_var KelBrowseEntry::NewDocumentRoot(const std::string& name,
                                                   std::shared_ptr<const KelBrowseJsonParsed> document) {
  KelBrowseEntry_var root = KelMake<KelBrowseEntry>(nullptr, name, Directory, true);
  root->ShowDocument(std::move(document));
  return root;
}

void KelBrowseEntry::ShowDocument(std::shared_ptr<const KelBrowseJsonParsed> document) {
  _json = std::make_unique<KelBrowseJsonValue>(KelBrowseJsonValue{document->root});
  _document = std::move(document);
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
  if (_document && !_scanned) {
    result = _json && _json->HasMembers() ? 1 : 0;
    return S_OK;
  }
  if (_scanned || _kind != Directory) {
    result = _children.empty() ? 0 : 1;
    return S_OK;
  }
  if (_father && _father->_peeksLeft <= 0) {
    result = 1;  // past the peeks a folder affords: told when it is read
    return S_OK;
  }
  if (_father) --_father->_peeksLeft;
  // Reads only until the first entry that would be shown.
  DIR* directory = opendir(Path().c_str());
  if (!directory) {
    _readError = std::strerror(errno);
    result = 0;
    return S_OK;
  }
  result = 0;
  while (const dirent* entry = readdir(directory))
    if (IsShown(entry->d_name, _showHidden)) {
      result = 1;
      break;
    }
  closedir(directory);
  return S_OK;
}

const std::vector<KelBrowseEntry_var>& KelBrowseEntry::Children() {
  if (!_scanned) Rescan();
  return _children;
}

namespace {

// The entries already read, by name, so that those that stay keep their objects.
std::vector<KelBrowseEntry*> KnownByName(const std::vector<KelBrowseEntry_var>& children) {
  std::vector<KelBrowseEntry*> known;
  known.reserve(children.size());
  for (const KelBrowseEntry_var& child : children) known.push_back(child.get());
  std::sort(known.begin(), known.end(),
            [](const KelBrowseEntry* a, const KelBrowseEntry* b) { return a->RawName() < b->RawName(); });
  return known;
}

}  // namespace

KelBrowseEntry_var KelBrowseEntry::Keep(std::vector<KelBrowseEntry*>& known, const std::string& rawName, Kind kind) {
  const auto found = std::lower_bound(known.begin(), known.end(), rawName,
                                      [](const KelBrowseEntry* a, const std::string& name) { return a->_rawName < name; });
  if (found != known.end() && (*found)->_rawName == rawName && (*found)->_kind == kind) return KelBrowseEntry_var(*found);
  return KelMake<KelBrowseEntry>(this, rawName, kind, _showHidden);
}

std::vector<KelBrowseEntry_var> KelBrowseEntry::Read() {
  if (_document) return ReadDocument();
  std::vector<KelBrowseEntry_var> read;
  DIR* directory = opendir(Path().c_str());
  if (!directory) {
    _readError = std::strerror(errno);
    return read;
  }
  _readError.clear();
  const int descriptor = dirfd(directory);
  std::vector<KelBrowseEntry*> known = KnownByName(_children);
  while (const dirent* entry = readdir(directory)) {
    if (!IsShown(entry->d_name, _showHidden)) continue;
    const Kind kind = KindOf(descriptor, entry);
    KelBrowseEntry_var child = Keep(known, entry->d_name, kind);
    if (kind == Symlink) child->_linkTarget = LinkTargetOf(descriptor, child->_rawName);
    read.push_back(std::move(child));
  }
  closedir(directory);
  std::sort(read.begin(), read.end(), ComesBefore);
  return read;
}

// Members by key, elements by index, in the document's order. A scalar whose value changed is
// read as a new entry, so its node shows the new value.
std::vector<KelBrowseEntry_var> KelBrowseEntry::ReadDocument() {
  std::vector<KelBrowseEntry_var> read;
  if (!_json || !_json->IsContainer()) return read;
  std::vector<KelBrowseEntry*> known = KnownByName(_children);
  const auto add = [&](std::string name, simdjson::dom::element element) {
    const KelBrowseJsonValue value{element};
    const bool container = value.IsContainer();
    KelBrowseEntry_var child = Keep(known, name, container ? Directory : File);
    if (!container) {
      std::string shown = value.ScalarText();
      if (child->_document && child->_value != shown) child = KelMake<KelBrowseEntry>(this, name, File, _showHidden);
      if (!child->_document) {
        child->_value = std::move(shown);
        child->_displayName = KelBrowseName::Escape(name) + ": " + child->_value;
      }
    }
    child->_document = _document;
    child->_json = std::make_unique<KelBrowseJsonValue>(value);
    read.push_back(std::move(child));
  };
  if (_json->element.is_object()) {
    for (const simdjson::dom::key_value_pair member : _json->element.get_object())
      add(std::string(member.key), member.value);
  } else {
    std::size_t index = 0;
    for (const simdjson::dom::element element : _json->element.get_array())
      add("[" + std::to_string(index++) + "]", element);
  }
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
