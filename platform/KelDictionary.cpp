#include "KelDictionary.h"

#include <algorithm>
#include <cstring>

namespace {
bool Answers(const KelMetaClass* boundInterface, const IID& iid) {
  for (const KelMetaClass* m = boundInterface; m; m = m->GetMetaObjectOfBaseClass())
    if (m->GetClassId() == iid) return true;
  return false;
}
}  // namespace

void KelFillDictionary::Register(const IID& iid, KelMetaClass* interfaceMeta) {
  KelDictionary::Get().AddInterface(iid, interfaceMeta);
}

void KelFillDictionary::Register(KelMetaClass* implementationClass, KelMetaClass* interfaceMeta,
                                 KelInterfaceCreator creator, const char* bindingName, int kind) {
  (void)bindingName;  // bindings are found by class and interface, never by name
  KelDictionary::Get().AddImplementation(implementationClass, interfaceMeta, creator, kind);
}

void KelFillDictionary::RegisterExtension(const char* extendedClassName, KelMetaClass* extensionMeta) {
  KelDictionary::Get().AddExtension(extendedClassName, extensionMeta);
}

std::atomic<KelDictionary*> KelDictionary::_made{nullptr};

KelDictionary& KelDictionary::Make() {
  static KelDictionary* dictionary = new KelDictionary;  // lives until the process ends
  _made.store(dictionary, std::memory_order_release);
  return *dictionary;
}

void KelDictionary::AddInterface(const IID& iid, KelMetaClass* interfaceMeta) {
  InitMetaObjectItfEpilog(interfaceMeta, interfaceMeta ? interfaceMeta->GetModuleName() : "", iid);
  ClearCache();
}

void KelDictionary::AddImplementation(KelMetaClass* implementationClass, KelMetaClass* interfaceMeta,
                                      KelInterfaceCreator creator, int kind) {
  if (!implementationClass || !interfaceMeta || !creator) return;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  std::vector<Binding>& bindings = _implementations[implementationClass];
  auto same = std::find_if(bindings.begin(), bindings.end(),
                           [&](const Binding& b) { return b.interfaceMeta == interfaceMeta; });
  if (same != bindings.end())
    *same = Binding{interfaceMeta, creator, kind};
  else
    bindings.push_back(Binding{interfaceMeta, creator, kind});
  ClearCache();
}

void KelDictionary::AddExtension(const char* extendedClassName, KelMetaClass* extensionMeta) {
  if (!extendedClassName || !*extendedClassName || !extensionMeta) return;
  std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
  std::vector<KelMetaClass*>& extensions = _extensions[extendedClassName];
  if (std::find(extensions.begin(), extensions.end(), extensionMeta) == extensions.end())
    extensions.push_back(extensionMeta);
  ClearCache();
}

void KelDictionary::OnLateTypeKnown(KelMetaClass* meta) {
  const int type = meta->GetTypeOfClass();
  if (type != KelTypeOfClass_DataExtension && type != KelTypeOfClass_CodeExtension) return;
  if (std::strcmp(meta->GetLateTypeName(), "KelNull") == 0) return;
  AddExtension(meta->GetLateTypeName(), meta);
}

const KelDictionary::Binding* KelDictionary::FindBinding(KelMetaClass* cls, const IID& iid) const {
  auto found = _implementations.find(cls);
  if (found == _implementations.end()) return nullptr;
  for (const Binding& b : found->second)
    if (Answers(b.interfaceMeta, iid)) return &b;
  return nullptr;
}

KelDictionary::Resolution KelDictionary::Compute(KelMetaClass* mainClass, const IID& iid) const {
  // The main object's own classes first, then, class by class, the extensions bound to them.
  for (KelMetaClass* cls = mainClass; cls; cls = cls->GetMetaObjectOfBaseClass()) {
    if (const Binding* b = FindBinding(cls, iid)) return Resolution{b->creator, b->kind, nullptr, b->interfaceMeta};
    auto extensions = _extensions.find(cls->GetName());
    if (extensions == _extensions.end()) continue;
    for (KelMetaClass* extension : extensions->second)
      for (KelMetaClass* e = extension; e; e = e->GetMetaObjectOfBaseClass())
        if (const Binding* b = FindBinding(e, iid)) return Resolution{b->creator, b->kind, extension, b->interfaceMeta};
  }
  return Resolution{};
}

void KelDictionary::ClearCache() {
  std::fill(_cache.begin(), _cache.end(), CacheEntry{});
  _cacheUsed = 0;
  ++_generation;
}

const KelDictionary::Resolution& KelDictionary::Remember(KelMetaClass* mainClass, IdentifierHalves iid,
                                                         const Resolution& resolution) {
  if (2 * (_cacheUsed + 1) > _cache.size()) {
    std::vector<CacheEntry> old(2 * _cache.size());
    old.swap(_cache);
    _cacheMask = _cache.size() - 1;
    _cacheUsed = 0;
    for (const CacheEntry& entry : old)
      if (entry.cls) Remember(entry.cls, entry.iid, entry.resolution);
  }
  std::size_t index = Mix(mainClass, iid) & _cacheMask;
  while (_cache[index].cls) index = (index + 1) & _cacheMask;
  ++_cacheUsed;
  _cache[index] = CacheEntry{mainClass, iid, resolution};
  return _cache[index].resolution;
}

const KelDictionary::Resolution& KelDictionary::ResolveFirstTime(KelMetaClass* mainClass, const IID& iid) {
  if (!mainClass) {
    static const Resolution unanswered;
    return unanswered;
  }
  return Remember(mainClass, Halves(iid), Compute(mainClass, iid));
}
