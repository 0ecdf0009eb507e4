#include "KelBrowseEntry.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "KelBrowseJsonValue.h"
#include "KelBrowseListing.h"
#include "KelBrowseName.h"
#include "KelBrowseReadAhead.h"
#include "KelDictionary.h"
#include "KelINavigateObject2.h"
#include "KelTie.h"

constexpr int KelBrowseEntry::kExactPeeks;
constexpr std::size_t KelBrowseEntry::kRange;

KEL_IMPLEMENT_CLASS(KelBrowseEntry, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "ArborixBrowse")

namespace {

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

KelBrowseEntry_var KelBrowseEntry::NewRoot(const std::string& path, const Reading& reading) {
  return KelMake<KelBrowseEntry>(nullptr, path, Directory, reading);
}

KelBrowseEntry_var KelBrowseEntry::NewDocumentRoot(const std::string& name,
                                                   std::shared_ptr<const KelBrowseJsonParsed> document) {
  KelBrowseEntry_var root = KelMake<KelBrowseEntry>(nullptr, name, Directory, Reading{true});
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
    result = Peek() ? 1 : 0;
    return S_OK;
  }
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
  if (_document) return _rangeCount > 0 || (_json && _json->HasMembers());  // in memory: nothing on disk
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

KelBrowseEntry_var KelBrowseEntry::Keep(std::vector<KelBrowseEntry*>& known, std::string rawName, Kind kind) {
  const auto found =
      std::lower_bound(known.begin(), known.end(), rawName,
                       [](const KelBrowseEntry* a, const std::string& name) { return a->_rawName < name; });
  if (found != known.end() && (*found)->_rawName == rawName && (*found)->_kind == kind)
    return KelBrowseEntry_var(*found);
  return KelMake<KelBrowseEntry>(this, std::move(rawName), kind, _reading);
}

std::vector<KelBrowseEntry_var> KelBrowseEntry::Read() {
  if (_document) return ReadDocument();
  std::vector<KelBrowseEntry_var> read;
  const std::string path = Path();
  KelBrowseListing listing;
  if (!_reading.readAhead || !_reading.readAhead->Take(path, listing))
    listing = KelBrowseListing::Read(path, _reading.showHidden, _reading.order);
  if (listing.error != 0) {
    _readError = std::strerror(listing.error);
    return read;
  }
  _readError.clear();
  std::vector<KelBrowseEntry*> known = KnownByName(_children);
  read.reserve(listing.items.size());
  for (KelBrowseListing::Item& item : listing.items) {
    KelBrowseEntry_var child = Keep(known, std::move(item.name), item.kind);
    child->_linkTarget = std::move(item.linkTarget);
    child->_linksToDirectory = item.linksToDirectory;
    read.push_back(std::move(child));
  }
  return read;
}

// Members by key, elements by index, in the document's order. A scalar whose value changed keeps
// its entry (so its node, the cursor and the marks stay) with the new text, and is told retitled.
std::vector<KelBrowseEntry_var> KelBrowseEntry::ReadDocument() {
  std::vector<KelBrowseEntry_var> read;
  _retitled.clear();
  if (!_json || !_json->IsContainer()) return read;
  std::vector<KelBrowseEntry*> known = KnownByName(_children);
  const auto add = [&](std::string name, simdjson::dom::element element) {
    const KelBrowseJsonValue value{element};
    const bool container = value.IsContainer();
    KelBrowseEntry_var child = Keep(known, name, container ? Directory : File);
    if (!container) {
      std::string shown = value.ScalarText();
      if (!child->_document || child->_value != shown) {
        if (child->_document) _retitled.push_back(child);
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
    return read;
  }
  const simdjson::dom::array array = _json->element.get_array();
  const std::size_t first = _rangeCount > 0 ? _rangeFirst : 0;
  std::size_t count = _rangeCount;
  if (_rangeCount == 0)
    for (auto element = array.begin(); element != array.end(); ++element) ++count;
  if (count > kRange) {
    // Too many elements for one folder to open at once: ranges of them, of kRange, kRange^2, ...
    // elements each, so that no folder has more than kRange entries.
    std::size_t span = kRange;
    while ((count + span - 1) / span > kRange) span *= kRange;
    for (std::size_t at = first; at < first + count; at += span) {
      const std::size_t size = std::min(span, first + count - at);
      KelBrowseEntry_var child =
          Keep(known, "[" + std::to_string(at) + "-" + std::to_string(at + size - 1) + "]", Directory);
      child->_document = _document;
      child->_json = std::make_unique<KelBrowseJsonValue>(*_json);
      child->_rangeFirst = at;
      child->_rangeCount = size;
      read.push_back(std::move(child));
    }
    return read;
  }
  std::size_t index = 0;
  for (const simdjson::dom::element element : array) {
    if (index >= first + count) break;
    if (index >= first) add("[" + std::to_string(index) + "]", element);
    ++index;
  }
  return read;
}

bool KelBrowseEntry::Rescan() {
  if (_kind != Directory) return false;
  std::vector<KelBrowseEntry_var> read = Read();
  const bool changed = !_scanned || !_retitled.empty() || read.size() != _children.size() ||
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

void KelBrowseEntry::Rename(const std::string& rawName) {
  _rawName = rawName;
  _displayName = KelBrowseName::Escape(_rawName);
}

void KelBrowseEntry::Forget() {
  for (const KelBrowseEntry_var& child : _children) child->_father = nullptr;
  _children.clear();
  _retitled.clear();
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
