// The dictionary: which interfaces exist, which classes answer which interface, and which
// extension classes extend which classes.
//
//   Implementation binding: asking an object of class K for interface I is answered by a creator
//   function, which builds the interface pointer on an object of K (a TIE, or the object itself).
//   Extension binding: class C is extended by extension class E; a query on a component of class C
//   may then be answered by E's bindings, on an E created once per component.
//
//   KelFillDictionary::Register(MyExt::MetaObject(), KelIMyItf::MetaObject(),
//                               &KelSelfCreator<MyExt, KelIMyItf>, nullptr, KelBinding_Self);
//   KelFillDictionary::RegisterExtension("MyNodeClass", MyExt::MetaObject());
#ifndef KelDictionary_H
#define KelDictionary_H

#include <atomic>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KelMetaClass.h"
#include "KelTypes.h"

class KelBaseUnknown;

// Builds the interface pointer on `implementation`; a TIE creator returns a new TIE (count 1).
using KelInterfaceCreator = KelBaseUnknown* (*)(KelBaseUnknown* implementation);

// How a binding answers an interface: the object itself, a TIE made for it, or an extension of its class.
enum KelBindingKind {
  KelBinding_Self = 0,  // the creator returns the implementation itself, as the interface
  KelBinding_Tie = 1,   // the creator returns a new TIE; the component caches one per interface
};

// The creator KelBindSelf registers: the implementation answers the interface itself, with one more
// reference.
template <class Implementation, class Interface>
KelBaseUnknown* KelSelfCreator(KelBaseUnknown* implementation) {
  return static_cast<Interface*>(static_cast<Implementation*>(implementation));
}

class KelFillDictionary {
 public:
  // Makes an interface known under its identifier.
  static void Register(const IID& iid, KelMetaClass* interfaceMeta);
  // Binds `interfaceMeta` on objects of `implementationClass` to `creator` (kind: KelBindingKind).
  static void Register(KelMetaClass* implementationClass, KelMetaClass* interfaceMeta, KelInterfaceCreator creator,
                       const char* bindingName, int kind);
  // Binds the extension class to the class named `extendedClassName`.
  static void RegisterExtension(const char* extendedClassName, KelMetaClass* extensionMeta);
};

// Binds `Interface` on `Implementation` objects to the object itself.
template <class Implementation, class Interface>
void KelBindSelf() {
  KelFillDictionary::Register(Implementation::MetaObject(), Interface::MetaObject(),
                              &KelSelfCreator<Implementation, Interface>, nullptr, KelBinding_Self);
}

// What a query finds: how to make the answer, and which binding gave it (KelDictionary::Resolve).
struct KelResolution {
  KelInterfaceCreator creator = nullptr;  // null: the query is not answered
  int kind = KelBinding_Self;
  KelMetaClass* extension = nullptr;       // the extension class that answers, or null for the main object
  KelMetaClass* boundInterface = nullptr;  // the interface of the binding (the queried one or a derived one)
};

// KelDictionary: the process-wide table of interfaces, implementations and extensions that QueryInterface
// reads.
class KelDictionary {
 public:
  // What a query finds: how to make the answer, and which binding gave it.
  using Resolution = KelResolution;

  // The process's dictionary, made on first use and kept until exit. Inline: every query asks.
  static KelDictionary& Get() {
    KelDictionary* made = _made.load(std::memory_order_acquire);
    return made ? *made : Make();
  }

  // How a component whose main object answers as `mainClass` answers `iid`.
  const Resolution& Resolve(KelMetaClass* mainClass, const IID& iid) {
    const IdentifierHalves asked = Halves(iid);
    const CacheEntry* entries = _cache.data();
    for (std::size_t index = Mix(mainClass, asked) & _cacheMask; entries[index].cls; index = (index + 1) & _cacheMask) {
      const CacheEntry& entry = entries[index];
      if (entry.cls == mainClass && entry.iid.low == asked.low && entry.iid.high == asked.high) return entry.resolution;
    }
    return ResolveFirstTime(mainClass, iid);
  }
  // Changes whenever a registration may change a resolution: a caller that keeps what it learnt
  // from resolutions keeps it while the generation stays.
  std::uint64_t Generation() const { return _generation; }

  // Registration, for KelFillDictionary: an interface by id, an implementation of one, an extension of a
  // class.
  void AddInterface(const IID& iid, KelMetaClass* interfaceMeta);
  void AddImplementation(KelMetaClass* implementationClass, KelMetaClass* interfaceMeta, KelInterfaceCreator creator,
                         int kind);
  void AddExtension(const char* extendedClassName, KelMetaClass* extensionMeta);
  // Called when a class's type or late type is set: an extension class with a late type other
  // than "KelNull" extends that class.
  void OnLateTypeKnown(KelMetaClass* meta);

 private:
  struct Binding {
    KelMetaClass* interfaceMeta;
    KelInterfaceCreator creator;
    int kind;
  };
  // The resolutions computed so far, in an open-addressed table (linear probing, a power of two
  // long, at most half full): a hit costs one multiplication of the key and one or two
  // comparisons. An entry whose class is null is free; an entry fills one cache line, so finding
  // it takes a shift.
  struct IdentifierHalves {
    std::uint64_t low;
    std::uint64_t high;
  };
  struct alignas(64) CacheEntry {
    KelMetaClass* cls = nullptr;
    IdentifierHalves iid{};
    Resolution resolution;
  };
  static IdentifierHalves Halves(const IID& iid) {
    IdentifierHalves halves;
    std::memcpy(&halves, &iid, sizeof halves);
    return halves;
  }
  static std::size_t Mix(const KelMetaClass* cls, IdentifierHalves iid) {
    // The product's upper bits depend on every bit of the key.
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(cls) ^ iid.low ^ iid.high) * 0x9E3779B97F4A7C15ull >> 40);
  }
  static KelDictionary& Make();
  const Resolution& ResolveFirstTime(KelMetaClass* mainClass, const IID& iid);
  void ClearCache();
  const Resolution& Remember(KelMetaClass* mainClass, IdentifierHalves iid, const Resolution& resolution);

  const Binding* FindBinding(KelMetaClass* cls, const IID& iid) const;
  Resolution Compute(KelMetaClass* mainClass, const IID& iid) const;

  std::unordered_map<KelMetaClass*, std::vector<Binding>> _implementations;
  std::unordered_map<std::string, std::vector<KelMetaClass*>> _extensions;
  std::vector<CacheEntry> _cache = std::vector<CacheEntry>(64);
  std::size_t _cacheUsed = 0;
  std::size_t _cacheMask = 63;  // the table's length less one
  std::uint64_t _generation = 1;

  static std::atomic<KelDictionary*> _made;  // null until the first Get
};

#endif
