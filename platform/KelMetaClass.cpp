/*
 * Keeps one meta-object per class name in a process-wide registry and answers questions about
 * kinship, interfaces and live objects from it. Registration goes through fct_FindMetaObject,
 * which finds or creates the entry, and then fills in its base, module and type; the setters for
 * the type and the late type also notify KelDictionary. Kinship tests follow the base pointers
 * without taking the registry lock, except when a name has to be looked up. Functions that touch
 * the registry hold one recursive lock, because they call each other.
 */
#include "KelMetaClass.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>

#include "KelDictionary.h"

namespace {

// Only byName owns the meta-objects; the other two maps hold plain pointers into it, so an entry
// must not be erased while they refer to it.
struct MetaRegistry {
  std::unordered_map<std::string, std::unique_ptr<KelMetaClass>> byName;
  std::unordered_map<GUID, KelMetaClass*, KelGUIDHash> interfacesById;
  std::map<std::pair<std::string, std::string>, KelMetaClass*> records;
};

MetaRegistry& Registry() {
  static MetaRegistry* registry = new MetaRegistry;  // lives until the process ends, past every unload
  return *registry;
}

// Prints the classes with live objects when the process ends, if ARBORIX_LEAK_REPORT asks for it.
struct LeakReportAtExit {
  // Runs during static destruction, and can still read the registry and take its lock because both
  // are allocated once and never destroyed. An unset or empty variable, or "0", keeps it silent.
  ~LeakReportAtExit() {
    const char* wanted = std::getenv("ARBORIX_LEAK_REPORT");
    if (!wanted || !*wanted || std::strcmp(wanted, "0") == 0) return;
    const std::string report = KelLiveObjectReport();
    std::fprintf(stderr, "Arborix live objects at exit:%s\n%s", report.empty() ? " none" : "", report.c_str());
  }
} leakReportAtExit;

}  // namespace

std::atomic<std::uint64_t> KelMetaClass::_baseChanges{0};

CLSID fct_CreateCLSID() {
  // Process-unique: a fixed prefix that no interface identifier of ours uses, then a counter.
  static std::atomic<std::uint32_t> counter{0};
  CLSID id{0x4b454c00u, 0xc1a5, 0x5e1d, {0, 0, 0, 0, 0, 0, 0, 0}};
  const std::uint32_t n = ++counter;
  // The counter fills the last four bytes, so the first identifier has 1 there and the four bytes
  // before it stay zero.
  std::memcpy(id.Data4 + 4, &n, sizeof n);
  return id;
}

KelMetaClass::KelMetaClass(std::string name) : _name(std::move(name)), _answers(KelDictionary::NoAnswers()) {}

void KelMetaClass::SetClassId(const GUID& id) { _id = id; }

void KelMetaClass::SetTypeOfClass(int typeOfClass) {
  _typeOfClass = typeOfClass;
  KelDictionary::Get().OnLateTypeKnown(this);
}

void KelMetaClass::SetLateTypeName(const char* lateType) {
  _lateType = lateType ? lateType : "KelNull";
  KelDictionary::Get().OnLateTypeKnown(this);
}

// Goes from cheap to costly: names compared by address, then the remembered misses, then by text,
// and last a registry lookup under the lock. A miss that was remembered returns at the second step
// next time, without string compares or locking, until its slot is overwritten.
int KelMetaClass::IsAKindOf(const char* name) const {
  if (!name) return 0;
  for (const KelMetaClass* m = this; m; m = m->_base)
    if (m->_name.c_str() == name) return 1;
  if (IsKnownNotAKind(name)) return 0;
  for (const KelMetaClass* m = this; m; m = m->_base)
    if (m->_name == name) return 1;
  // Only a meta-object's own name may be remembered by address: no other text can come to live
  // there, while a caller's buffer may later hold another name. Should a base given later make
  // this class a kind of it after all, the walk by address above finds it first.
  const KelMetaClass* named = QueryMetaObject(name);
  if (named && named->GetName() == name) RememberNotAKind(name);
  return 0;
}

bool KelMetaClass::IsKnownNotAKind(const char* name) const {
  // Relaxed order is enough, since the pointer is only compared and never followed; a stale read
  // merely costs the slower path.
  for (const std::atomic<const char*>& slot : _notAKind)
    if (slot.load(std::memory_order_relaxed) == name) return true;
  return false;
}

void KelMetaClass::RememberNotAKind(const char* name) const {
  // Round robin: a class sorted against more names than slots still answers right, only slower.
  const unsigned slot = _nextNotAKind.fetch_add(1, std::memory_order_relaxed) % kNotAKindSlots;
  _notAKind[slot].store(name, std::memory_order_relaxed);
}

// Comparing addresses is enough because the registry holds a single meta-object for each name. A
// class counts as a kind of itself.
int KelMetaClass::IsAKindOf(const KelMetaClass* other) const {
  if (!other) return 0;
  for (const KelMetaClass* m = this; m; m = m->_base)
    if (m == other) return 1;
  return 0;
}

// Recursive because RetrieveMetaObject, for one, holds it while calling QueryMetaObject and
// fct_FindMetaObject, which lock it again; a plain mutex would deadlock there.
std::recursive_mutex& KelMetaObjectLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

KelMetaClass* QueryMetaObject(const char* name) {
  if (!name) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  auto found = Registry().byName.find(name);
  return found == Registry().byName.end() ? nullptr : found->second.get();
}

KelMetaClass* fct_FindMetaObject(const char* name) {
  if (!name) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  // The index operator adds an empty pointer for an unknown name, which the next line fills;
  // QueryMetaObject uses find so that asking adds nothing.
  std::unique_ptr<KelMetaClass>& slot = Registry().byName[name];
  if (!slot) slot = std::make_unique<KelMetaClass>(name);
  return slot.get();
}

KelMetaClass* RetrieveMetaObject(const char* className, int typeOfClass, KelMetaClass* baseClass,
                                 const char* lateTypeName, const char* moduleName, std::size_t instanceSize) {
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  // Must be asked before fct_FindMetaObject, which creates the entry. Registering a class again
  // keeps its identifier but overwrites the other properties.
  const bool isNew = QueryMetaObject(className) == nullptr;
  KelMetaClass* meta = fct_FindMetaObject(className);
  if (isNew) meta->SetClassId(fct_CreateCLSID());
  meta->SetMetaObjectOfBaseClass(baseClass);
  meta->SetModuleName(moduleName);
  meta->SetInstanceSize(instanceSize);
  // These last two setters notify the dictionary, so the base, module and size are set before
  // them.
  meta->SetLateTypeName(lateTypeName);
  meta->SetTypeOfClass(typeOfClass);
  return meta;
}

// Does not make the interface findable by identifier; QueryMetaObjectOfInterface sees it only
// after InitMetaObjectItfEpilog.
KelMetaClass* InitMetaObjectItf(const IID& iid, KelMetaClass* baseInterface, const char* interfaceName,
                                const char* moduleName) {
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  KelMetaClass* meta = fct_FindMetaObject(interfaceName);
  meta->SetClassId(iid);
  meta->SetMetaObjectOfBaseClass(baseInterface);
  meta->SetModuleName(moduleName);
  meta->SetTypeOfClass(KelTypeOfClass_Interface);
  return meta;
}

void InitMetaObjectItfEpilog(KelMetaClass* meta, const char* moduleName, const IID& iid) {
  if (!meta) return;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  meta->SetModuleName(moduleName);
  Registry().interfacesById[iid] = meta;
}

KelMetaClass* Tie_InitMetaObject(const IID& iid, const char* interfaceName, KelMetaClass* interfaceMeta,
                                 KelMetaClass* implementationMeta, int tieKind) {
  // Interface "KelIA" with implementation "Box" gives "TIEKelIABox", so each such pair of names
  // leads to its own entry.
  const std::string name = std::string("TIE") + (interfaceName ? interfaceName : "") +
                           (implementationMeta ? implementationMeta->GetName() : "");
  // A TIE object is a kind of the interface it forwards; the identifier stays the interface's.
  (void)tieKind;
  KelMetaClass* meta = RetrieveMetaObject(name.c_str(), KelTypeOfClass_Tie, interfaceMeta, "KelNull",
                                          implementationMeta ? implementationMeta->GetModuleName() : "", 0);
  // Replaces the identifier RetrieveMetaObject gave a new entry. The interfacesById map is left
  // alone, so a lookup by this identifier still leads to the interface.
  meta->SetClassId(iid);
  return meta;
}

void AddDictionary(const char* className, const char* interfaceName, KelMetaClass* meta) {
  if (!className || !interfaceName) return;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  // A second record for the same pair replaces the first.
  Registry().records[{className, interfaceName}] = meta;
}

KelMetaClass* QueryDictionary(const char* className, const char* interfaceName) {
  if (!className || !interfaceName) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  auto found = Registry().records.find({className, interfaceName});
  return found == Registry().records.end() ? nullptr : found->second;
}

KelMetaClass* QueryMetaObjectOfInterface(const IID& iid) {
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  auto found = Registry().interfacesById.find(iid);
  return found == Registry().interfacesById.end() ? nullptr : found->second;
}

std::vector<std::pair<std::string, long>> KelLiveObjectClasses() {
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  std::vector<std::pair<std::string, long>> live;
  for (const auto& entry : Registry().byName)
    if (entry.second->GetAliveCount() != 0) live.emplace_back(entry.first, entry.second->GetAliveCount());
  // The registry map has no useful order; sorting by name makes reports comparable between runs.
  std::sort(live.begin(), live.end());
  return live;
}

// Gives one line per class, such as "Box: 3 alive", and an empty string when nothing is live,
// which the exit report prints as "none".
std::string KelLiveObjectReport() {
  std::string report;
  for (const auto& entry : KelLiveObjectClasses())
    report += entry.first + ": " + std::to_string(entry.second) + " alive\n";
  return report;
}
