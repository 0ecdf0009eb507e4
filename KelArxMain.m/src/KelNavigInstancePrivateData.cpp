// KelNavigInstancePrivateData's cache: the node path read from the model (the forced read, and
// the lazy obsolescence marks of the controllers), the versions that tell whether a cached
// concatenated path still says what a walk would compute, and the fast reads that answer from it
// without a model call. It guarantees that a read answered from the cache equals a fresh walk;
// checked builds verify that at the read (CheckCachedPath). The walks themselves are in
// KelNavigInstancePathWalks.cpp.
#include "KelNavigInstancePrivateData.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KelErrorReport.h"
#include "KelHashObject.h"
#include "KelNavigController.h"
#include "KelNavigControllerMaps.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigPathMemory.h"
#include "KelNavigPathShared.h"

namespace KelArxPaths {

std::uint64_t g_chainGeneration = 1;
int g_walksInProgress = 0;

const KelUnicodeString& PathSeparator() {
  static const KelUnicodeString separator("!-!");
  return separator;
}

}  // namespace KelArxPaths

using KelArxPaths::g_chainGeneration;
using KelArxPaths::g_walksInProgress;
using KelArxPaths::PathSeparator;

namespace {

// Controllers whose paths went obsolete at an end of transaction, in registration order, each
// once. Flushed by the next path request of any instance, so invalidation costs nothing until then.
std::vector<KelNavigControllerPrivateData*>& ControllersWithObsoletePaths() {
  static std::vector<KelNavigControllerPrivateData*> controllers;
  return controllers;
}

// Controllers that marked their instances obsolete at least once, each once, until destroyed.
std::vector<KelNavigControllerPrivateData*>& ControllersThatMarked() {
  static std::vector<KelNavigControllerPrivateData*> controllers;
  return controllers;
}

// Counts the lazy "every path is obsolete" marks of all controllers.
std::uint64_t g_obsolescenceCount = 0;
std::uint64_t g_chainVersions = 0;

void FlushControllers(std::vector<KelNavigControllerPrivateData*>& obsolete) {
  for (KelNavigControllerPrivateData* controllerData : obsolete)
    if (controllerData) controllerData->NotifyAllPathsToUpdate();
  obsolete.clear();
}

// Asked at every path read: the usual answer, nothing to flush, costs no call.
inline void FlushObsoleteControllers() {
  std::vector<KelNavigControllerPrivateData*>& obsolete = ControllersWithObsoletePaths();
  if (!obsolete.empty()) FlushControllers(obsolete);
}

bool Lists(KelNavigControllerPrivateData* controllerData, KelNavigInstance* instance) {
  KelNavigController* controller = controllerData->GetController();
  KelHashObject* instances = controller ? controller->GetInstancesList() : nullptr;
  return instances && instances->Contains(instance);
}

KelUnicodeString Joined(const char* fatherPath, std::size_t fatherSize, const KelUnicodeString& own) {
  std::string text;
  text.reserve(fatherSize + 3 + own.Str().size());
  text.append(fatherPath, fatherSize);
  text += PathSeparator().Str();
  text += own.Str();
  return KelUnicodeString(std::move(text));
}

}  // namespace

KelNavigInstancePrivateData::KelNavigInstancePrivateData(KelNavigInstance* instance)
    : _instance(instance), _settledAt(g_obsolescenceCount), _pathVersion(0), _pathToUpdate(1) {}

// The cached concatenated path belongs to the instance's place in its tree: a copy starts without.
KelNavigInstancePrivateData::KelNavigInstancePrivateData(const KelNavigInstancePrivateData& other)
    : _instance(other._instance),
      _path(other._path),
      _settledAt(g_obsolescenceCount),
      _pathVersion(0),
      _pathToUpdate(other.IsPathToUpdate()),
      _onlyStringIsPath(other._onlyStringIsPath),
      _readThroughIID(other._readThroughIID) {
  if (other._hasRare) MakeRare() = *other.FindRare();
}

KelNavigInstancePrivateData& KelNavigInstancePrivateData::operator=(const KelNavigInstancePrivateData& other) {
  if (this == &other) return *this;
  _instance = other._instance;
  _path = other._path;
  if (other._hasRare)
    MakeRare() = *other.FindRare();
  else
    DropRare();
  _readThroughIID = other._readThroughIID;
  _onlyStringIsPath = other._onlyStringIsPath;
  _pathToUpdate = other.IsPathToUpdate();
  _settledAt = g_obsolescenceCount;
  Changed();
  _chain.reset();
  return *this;
}

// The instance detaches its cache before the destructor runs: nothing is left to let go of then.
KelNavigInstancePrivateData::~KelNavigInstancePrivateData() {
  if (_instance) Detach();
  DropRare();  // a cache that names no instance may still hold strings
}

void KelNavigInstancePrivateData::Detach() {
  _instance = nullptr;
  _readThroughIID = 0;
  DropRare();
  if (_chain) ++g_chainGeneration;
  _chain.reset();
}

auto& KelNavigInstancePrivateData::RareRecords() {
  using Records =
      std::unordered_map<const KelNavigInstancePrivateData*, Rare, std::hash<const KelNavigInstancePrivateData*>,
                         std::equal_to<const KelNavigInstancePrivateData*>,
                         KelPoolAllocator<std::pair<const KelNavigInstancePrivateData* const, Rare>>>;
  // Never destroyed: caches may outlive the static objects at the process's end.
  static Records* const records = new Records;
  return *records;
}

const KelNavigInstancePrivateData::Rare* KelNavigInstancePrivateData::FindRare() const {
  if (!_hasRare) return nullptr;
  return &RareRecords().find(this)->second;
}

KelNavigInstancePrivateData::Rare& KelNavigInstancePrivateData::MakeRare() {
  Rare& rare = RareRecords()[this];
  _hasRare = 1;
  return rare;
}

void KelNavigInstancePrivateData::DropRare() {
  if (!_hasRare) return;
  RareRecords().erase(this);
  _hasRare = 0;
}

void KelNavigInstancePrivateData::DropRecordedStrings() {
  if (_readThroughIID)
    std::vector<KelUnicodeString>().swap(MakeRare().strings);
  else
    DropRare();
}

void KelNavigInstancePrivateData::SetPathIID(const GUID* navigateIID) {
  _readThroughIID = navigateIID ? 1 : 0;
  if (navigateIID) {
    MakeRare().pathIID = navigateIID;
  } else if (_hasRare) {
    Rare& rare = MakeRare();
    rare.pathIID = nullptr;
    if (rare.strings.empty()) DropRare();
  }
}

void KelNavigInstancePrivateData::Changed() {
  ++_pathVersion;
  if (_chain) ++g_chainGeneration;
}

KelNavigInstancePrivateData* KelNavigInstancePrivateData::FatherData() const {
  KelNavigInstance* father = _instance ? _instance->GetFather() : nullptr;
  return father ? father->GetPvtData() : nullptr;
}

bool KelNavigInstancePrivateData::IsObsoleteByController() const {
  for (KelNavigControllerPrivateData* controllerData : ControllersThatMarked())
    if (controllerData->GetPathsObsoleteAt() > _settledAt && Lists(controllerData, _instance)) return true;
  return false;
}

void KelNavigInstancePrivateData::Settle() {
  if (_settledAt == g_obsolescenceCount) return;
  const bool obsolete = IsObsoleteByController();
  _settledAt = g_obsolescenceCount;
  if (obsolete) MarkObsolete();
}

void KelNavigInstancePrivateData::MarkObsolete() {
  // Not a change yet: a read that finds the same strings keeps what was built on them. The
  // caches above are checked again, since this one no longer answers without a read.
  _pathToUpdate = 1;
  if (_chain) ++g_chainGeneration;
}

unsigned char KelNavigInstancePrivateData::IsPathToUpdate() const {
  if (_pathToUpdate) return 1;
  return _settledAt != g_obsolescenceCount && IsObsoleteByController() ? 1 : 0;
}

bool KelNavigInstancePrivateData::OwnPathIsCurrent(const GUID* navigateIID) {
  Settle();
  return !_pathToUpdate && ReadThrough(navigateIID);
}

KelUnicodeString KelNavigInstancePrivateData::GetNodePath(unsigned char force, const GUID* navigateIID) {
  if (NeedsReading(force, navigateIID)) ReadPath(navigateIID);
  return _path;
}

bool KelNavigInstancePrivateData::NeedsReading(unsigned char force, const GUID* navigateIID) {
  FlushObsoleteControllers();
  Settle();

  // Identifiers are compared by address: two equal identifiers at different addresses count as a change.
  if (!ReadThrough(navigateIID)) {
    _pathToUpdate = 1;
    SetPathIID(navigateIID);
    Changed();
  }
  return _pathToUpdate || force;
}

std::unique_ptr<KelListValKelUnicodeString> KelNavigInstancePrivateData::ReadPath(const GUID* navigateIID,
                                                                                  KelINavigateObject* navigate) {
  // Should nothing answer, the path is empty while its strings stay what they were. A valid path
  // read again is a change at once: while the model answers, nothing may be built on the empty
  // path; an obsolete one cannot be built on, and changes only if the strings read differ.
  KelUnicodeString previous;
  if (!_path.IsEmpty()) {  // a new node's is: nothing to move
    previous = std::move(_path);
    _path = KelUnicodeString();
  }
  if (!_pathToUpdate) Changed();
  std::unique_ptr<KelListValKelUnicodeString> strings;
  if (navigate) {
    strings.reset(navigate->GetIdentifiers());
  } else {
    KelBaseUnknown* reference = _instance ? _instance->GetReference().get() : nullptr;
    if (const KelINavigateObject_var asked = GetKelINavigateObject(reference, navigateIID))
      strings.reset(asked->GetIdentifiers());
  }
  if (strings) {
    StorePaths(*strings, std::move(previous));
  } else {
    if (!previous.IsEmpty()) Changed();
    KeepStringsWithoutPath(previous);
  }
  return strings;
}

KelUnicodeString KelNavigInstancePrivateData::GetNodePath(KelNavigInstance* instance, unsigned char force,
                                                          const GUID* navigateIID) {
  if (!instance || !instance->GetPvtData()) return KelUnicodeString();
  return instance->GetPvtData()->GetNodePath(force, navigateIID);
}

bool KelNavigInstancePrivateData::ChainIsCurrent() {
  KelNavigInstancePrivateData* top = this;
  for (;;) {
    const Chain* chain = top->_chain.get();
    if (!chain) return false;
    if (chain->checkedAt == g_chainGeneration) break;
    if (!top->OwnPathIsCurrent(nullptr) || chain->ownVersion != top->_pathVersion) return false;
    KelNavigInstancePrivateData* father = top->FatherData();
    if (!father) {
      if (chain->fatherVersion != 0) return false;
      break;
    }
    if (!father->_chain || father->_chain->version != chain->fatherVersion) return false;
    top = father;
  }
  for (KelNavigInstancePrivateData* step = this; step != top; step = step->FatherData())
    step->_chain->checkedAt = g_chainGeneration;
  top->_chain->checkedAt = g_chainGeneration;
  return true;
}

void KelNavigInstancePrivateData::StoreChain(ChainText text, bool hasText, std::uint64_t hash,
                                             std::uint64_t fatherVersion) {
  // A rebuilt cache has a new version, so the caches built on the old one must be checked again.
  if (_chain)
    ++g_chainGeneration;
  else
    _chain.reset(new Chain);
  _chain->hasText = hasText;
  if (hasText)
    _chain->text = std::move(text);
  else
    ChainText().swap(_chain->text);
  _chain->hash = hash;
  _chain->childSeed = KelNavigPathMemory::Continue(hash, PathSeparator().Str());
  _chain->version = ++g_chainVersions;
  _chain->fatherVersion = fatherVersion;
  _chain->ownVersion = _pathVersion;
  _chain->checkedAt = 0;
  _chain->entryMemory = nullptr;
  _chain->entryStamp = 0;
  _chain->entry = nullptr;
}

KelNavigInstancePrivateData::PathKey KelNavigInstancePrivateData::GetPathKey() {
  PathKey key;
  // From inside a walk (a model that asks for a path while its own is read), the walk's guard
  // must see the request: the whole string is made the usual way.
  if (!_instance || g_walksInProgress != 0) return key;
  FlushObsoleteControllers();
  KelNavigInstancePrivateData* father = FatherData();
  // Usually the path is read and the father's cache confirmed, or one step from confirmed ones:
  // no walk, no model call.
  if (!OwnPathIsCurrent(nullptr) || (father && !father->ChainIsCurrent() && !father->ChainOnCurrentFather())) {
    if (!WalkForKey()) return key;
    father = FatherData();
  }
  if (father) {
    key.hash = KelNavigPathMemory::Continue(father->_chain->childSeed, _path.Str());
  } else {
    key.hash = KelNavigPathMemory::Hash(_path.Str());
  }
  key.own = &_path;
  key.father = father;
  key.exact = true;
#if ARBORIX_CHECK_CACHES
  CheckCachedPath(nullptr, key.hash);
#endif
  return key;
}

bool KelNavigInstancePrivateData::FatherCachedEntry(const void* memory, void*& entry, std::uint64_t& stamp) {
  if (!_instance || g_walksInProgress != 0) return false;
  FlushObsoleteControllers();
  if (!OwnPathIsCurrent(nullptr)) return false;
  const KelNavigInstancePrivateData* father = FatherData();
  return father && father != this && father->CachedEntry(memory, entry, stamp);
}

#if ARBORIX_CHECK_CACHES
void KelNavigInstancePrivateData::CheckCachedPath(const std::string* cached, std::uint64_t hash) {
  constexpr std::size_t kAlwaysChecked = 64;
  static unsigned long deepReads = 0;
  std::vector<const KelNavigInstancePrivateData*> up;
  std::unordered_set<const KelNavigInstancePrivateData*> seen;
  for (const KelNavigInstancePrivateData* step = this; step; step = step->FatherData()) {
    if (!seen.insert(step).second) return;  // a cycle: its path is made by the walk, never cached
    if (up.size() == kAlwaysChecked && ++deepReads % 1024 != 0) return;
    up.push_back(step);
  }
  std::string walked;
  for (auto it = up.rbegin(); it != up.rend(); ++it) {
    if (it != up.rbegin()) walked += PathSeparator().Str();
    walked += (*it)->_path.Str();
  }
  if ((!cached || *cached == walked) && hash == KelNavigPathMemory::Hash(walked)) return;
  std::ostringstream text;
  text << "stale cached path of instance " << static_cast<const void*>(_instance) << ": the cache says \""
       << (cached ? *cached : std::string("(its hash)")) << "\", the walk over its fathers \"" << walked << "\"";
  KelFatalErrorSimple(text.str().c_str(), "KelArxMain.m/src/KelNavigInstancePrivateData", __LINE__);
}
#endif

bool KelNavigInstancePrivateData::CachedEntry(const void* memory, void*& entry, std::uint64_t& stamp) const {
  const Chain* chain = _chain.get();
  if (!chain || chain->checkedAt != g_chainGeneration || chain->entryMemory != memory) return false;
  entry = chain->entry;
  stamp = chain->entryStamp;
  return true;
}

void KelNavigInstancePrivateData::CacheEntry(const void* memory, std::uint64_t stamp, void* entry) {
  Chain* chain = _chain.get();
  if (!chain || chain->checkedAt != g_chainGeneration) return;
  chain->entryMemory = memory;
  chain->entryStamp = stamp;
  chain->entry = entry;
}

KelUnicodeString KelNavigInstancePrivateData::GetConcanetedNodePath(unsigned char force, const GUID* navigateIID) {
  if (!_instance) return KelUnicodeString();
  if (!force && g_walksInProgress == 0) {
    FlushObsoleteControllers();
    if (OwnPathIsCurrent(navigateIID)) {
      KelNavigInstancePrivateData* father = FatherData();
      if (!father) return _path;
      if (father->ChainIsCurrent() && father->_chain->hasText) {
        const ChainText& fatherPath = father->_chain->text;
        KelUnicodeString joined = Joined(fatherPath.data(), fatherPath.size(), _path);
#if ARBORIX_CHECK_CACHES
        CheckCachedPath(&joined.Str(), KelNavigPathMemory::Continue(father->_chain->childSeed, _path.Str()));
#endif
        return joined;
      }
    }
  }
  return WalkChain(force, navigateIID);
}

KelUnicodeString KelNavigInstancePrivateData::GetConcanetedNodePath(KelNavigInstance* instance, unsigned char force,
                                                                    const GUID* navigateIID) {
  if (!instance || !instance->GetPvtData()) return KelUnicodeString();
  return instance->GetPvtData()->GetConcanetedNodePath(force, navigateIID);
}

KelListValKelUnicodeString* KelNavigInstancePrivateData::GetNodePathsAsKelList(unsigned char force,
                                                                               const GUID* navigateIID,
                                                                               KelINavigateObject* navigate) {
  // Strings read through another identifier than the last one are not these strings: read again.
  // Strings just read are the ones the cache now holds: the caller gets the list that was read.
  // A read settles the marks itself: the usual caller, a new node's update, costs one settling.
  if (force || _path.IsEmpty() || !ReadThrough(navigateIID) || (Settle(), _pathToUpdate)) {
    NeedsReading(1, navigateIID);
    if (std::unique_ptr<KelListValKelUnicodeString> read = ReadPath(navigateIID, navigate)) return read.release();
  }
  if (PathIsTheOnlyString()) {
    auto* strings = new KelListValKelUnicodeString(1);
    strings->Append(_path);
    return strings;
  }
  if (StringCount() == 0 && _pathToUpdate) return nullptr;
  auto* strings = new KelListValKelUnicodeString(static_cast<int>(StringCount()));
  if (const Rare* rare = FindRare())
    for (const KelUnicodeString& each : rare->strings) strings->Append(each);
  return strings;
}

void KelNavigInstancePrivateData::KeepStringsWithoutPath(const KelUnicodeString& onlyString) {
  if (!PathIsTheOnlyString()) return;
  Strings().assign(1, onlyString);
  _onlyStringIsPath = 0;
}

void KelNavigInstancePrivateData::SetPaths(const KelListValKelUnicodeString& strings) {
  KelUnicodeString previous = _path;
  StorePaths(strings, std::move(previous));
}

bool KelNavigInstancePrivateData::Holds(const KelListValKelUnicodeString& strings, const KelUnicodeString& path) const {
  if (strings.Size() == 1) return PathIsTheOnlyString() && path == strings[1];
  if (PathIsTheOnlyString() || StringCount() != static_cast<std::size_t>(strings.Size())) return false;
  // The strings kept and the path they form: after a read that nothing answered, the strings
  // stay while the path is empty.
  const Rare* rare = FindRare();  // there is one when there are strings to compare
  std::size_t at = 0;
  for (int i = 1; i <= strings.Size(); ++i) {
    const std::string& each = strings[i].Str();
    if (rare->strings[static_cast<std::size_t>(i - 1)] != strings[i] || path.Str().compare(at, each.size(), each) != 0)
      return false;
    at += each.size();
  }
  return at == path.Str().size();
}

void KelNavigInstancePrivateData::StorePaths(const KelListValKelUnicodeString& strings, KelUnicodeString&& previous) {
  _pathToUpdate = 0;
  _settledAt = g_obsolescenceCount;
  // The usual model object names itself with one string: the path is that string.
  if (strings.Size() == 1) {
    const KelUnicodeString& only = strings[1];
    if (PathIsTheOnlyString() && previous == only) {
      _path = std::move(previous);
      return;
    }
    _path = only;
    _onlyStringIsPath = 1;
    DropStrings();
    Changed();
    return;
  }
  if (Holds(strings, previous)) {
    _path = std::move(previous);
    return;
  }
  _onlyStringIsPath = 0;
  _path = KelUnicodeString();
  std::vector<KelUnicodeString>& kept = Strings();
  kept.clear();
  for (int i = 1; i <= strings.Size(); ++i) {
    _path += strings[i];
    kept.push_back(strings[i]);
  }
  Changed();
}

void KelNavigInstancePrivateData::SetPath(const KelUnicodeString& path) {
  _path = path;
  DropStrings();
  _onlyStringIsPath = 1;
  _pathToUpdate = 0;
  _settledAt = g_obsolescenceCount;
  Changed();
}

void KelNavigInstancePrivateData::ResetPath() {
  MarkObsolete();
  _settledAt = g_obsolescenceCount;
}

void KelNavigInstancePrivateData::FatherChanged() { Changed(); }

KelINavigateObject_var KelNavigInstancePrivateData::GetKelINavigateObject(KelBaseUnknown* object,
                                                                          const GUID* navigateIID) {
  if (!object) return KelINavigateObject_var();
  if (!navigateIID) return KelINavigateObject_var(object);
  KelINavigateObject_var navigate;
  void* answered = nullptr;
  if (object->QueryInterface(*navigateIID, &answered) >= 0 && answered) {
    auto* through = static_cast<KelBaseUnknown*>(answered);
    // An interface declared on KelINavigateObject is itself the navigate object; any other is
    // asked for one.
    KelMetaClass* navigateInterface = QueryMetaObjectOfInterface(*navigateIID);
    if (navigateInterface && navigateInterface->IsAKindOf(KelINavigateObject::MetaObject())) {
      navigate = KelINavigateObject_var::Adopt(static_cast<KelINavigateObject*>(through));
    } else {
      navigate = KelINavigateObject_var(through);
      through->Release();
    }
  }
  if (!navigate) navigate = KelINavigateObject_var(object);
  return navigate;
}

long KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(KelNavigControllerPrivateData* controllerData) {
  std::vector<KelNavigControllerPrivateData*>& obsolete = ControllersWithObsoletePaths();
  for (KelNavigControllerPrivateData* each : obsolete)
    if (each == controllerData) return 1;
  obsolete.push_back(controllerData);
  return 0;
}

void KelNavigInstancePrivateData::MarkInstancesObsolete(KelNavigControllerPrivateData* controllerData) {
  std::vector<KelNavigControllerPrivateData*>& marked = ControllersThatMarked();
  if (std::find(marked.begin(), marked.end(), controllerData) == marked.end()) marked.push_back(controllerData);
  controllerData->SetPathsObsoleteAt(++g_obsolescenceCount);
  ++g_chainGeneration;
}

void KelNavigInstancePrivateData::OnControllerDestruction(KelNavigControllerPrivateData* controllerData) {
  std::vector<KelNavigControllerPrivateData*>& obsolete = ControllersWithObsoletePaths();
  obsolete.erase(std::remove(obsolete.begin(), obsolete.end(), controllerData), obsolete.end());

  std::vector<KelNavigControllerPrivateData*>& marked = ControllersThatMarked();
  const auto found = std::find(marked.begin(), marked.end(), controllerData);
  if (found == marked.end()) return;
  // The instances it still lists learn now what they would have learnt at their next read.
  KelNavigController* controller = controllerData->GetController();
  if (controller)
    KelNavigInstancesMap(controller->GetInstancesList()).ForEach([](KelNavigInstance* instance, KelBaseUnknown*) {
      if (KelNavigInstancePrivateData* paths = instance->GetPvtData()) paths->Settle();
    });
  marked.erase(found);
}
