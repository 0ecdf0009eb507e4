// KelMetaClass: the runtime's description of one class or interface (name, base, identifier, type
// of class, late type, module, size), with the count of its objects created and alive.
// Meta-objects are made once per name and live for the process.
//
//   KelMetaClass* meta = RetrieveMetaObject("MyNode", 1, KelBaseUnknown::MetaObject(), "KelNull",
//                                           "MyModule", sizeof(MyNode));
//   meta->IsAKindOf("KelBaseUnknown");  // 1
#ifndef KelMetaClass_H
#define KelMetaClass_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "KelTypes.h"

class KelBaseUnknown;
struct KelClassAnswer;

// Type of class: interfaces, implementations (main objects), extensions and TIE objects.
enum ENUMTypeOfClass {
  KelTypeOfClass_Interface = 0,
  KelTypeOfClass_Implementation = 1,
  KelTypeOfClass_DataExtension = 2,
  KelTypeOfClass_CodeExtension = 3,
  KelTypeOfClass_Tie = 4,
};

// The creator of a class's objects that the meta-class holds (the class's CreateItself).
using KelCreateItselfFunction = KelBaseUnknown* (*)();

class KelMetaClass {
 public:
  // A meta-class named `name`; RetrieveMetaObject makes and registers them.
  explicit KelMetaClass(std::string name);
  KelMetaClass(const KelMetaClass&) = delete;
  KelMetaClass& operator=(const KelMetaClass&) = delete;

  // The class's name, its base class, its class id and its type (KelTypeOfClass_...).
  const char* GetName() const { return _name.c_str(); }
  KelMetaClass* GetMetaObjectOfBaseClass() const { return _base; }
  void SetMetaObjectOfBaseClass(KelMetaClass* base) {
    if (base == _base) return;
    _base = base;
    _baseChanges.fetch_add(1, std::memory_order_relaxed);
  }
  // Grows whenever a class is given another base: what was found of a class's bases at one
  // count still holds while the count stays.
  static std::uint64_t BaseChanges() { return _baseChanges.load(std::memory_order_relaxed); }
  const GUID& GetClassId() const { return _id; }
  void SetClassId(const GUID& id);
  int GetTypeOfClass() const { return _typeOfClass; }
  void SetTypeOfClass(int typeOfClass);
  // For an extension class: the name of the class it extends ("KelNull" when the application binds it).
  const char* GetLateTypeName() const { return _lateType.c_str(); }
  void SetLateTypeName(const char* lateType);
  const char* GetModuleName() const { return _module.c_str(); }
  void SetModuleName(const char* module) { _module = module ? module : ""; }
  std::size_t GetInstanceSize() const { return _size; }
  void SetInstanceSize(std::size_t size) { _size = size; }
  KelCreateItselfFunction GetCreateItself() const { return _createItself; }
  void SetCreateItself(KelCreateItselfFunction create) { _createItself = create; }

  // 1 when this class, or one of its base classes, bears the name. A name handed over as a
  // meta-object's own GetName() is answered from addresses alone after its first use.
  int IsAKindOf(const char* name) const;
  int IsAKindOf(const KelMetaClass* other) const;

  // Leak accounting: the runtime's allocation of an object of the class counts it.
  void CountCreated() {
    ++_created;
    ++_alive;
  }
  void CountDestroyed() { --_alive; }
  long GetCreatedCount() const { return _created; }
  long GetAliveCount() const { return _alive; }

 private:
  friend class KelDictionary;

  static std::atomic<std::uint64_t> _baseChanges;

  std::string _name;
  KelMetaClass* _base = nullptr;
  GUID _id{};
  int _typeOfClass = KelTypeOfClass_Implementation;
  std::string _lateType = "KelNull";
  std::string _module;
  std::size_t _size = 0;
  KelCreateItselfFunction _createItself = nullptr;
  long _created = 0;
  long _alive = 0;

  // What the class answers as a main object, interface by interface: the dictionary's table for
  // it, 2^(64 - _answerShift) entries long (KelDictionary::Answer).
  KelClassAnswer* _answers;
  std::size_t _answerMask = 1;
  std::uint8_t _answerShift = 63;
  std::size_t _answersUsed = 0;

  // Meta-object names (their GetName() addresses, which live as long as the process) known not
  // to be this class nor a base: dispatchers sort each notification against the same few names.
  static constexpr unsigned kNotAKindSlots = 8;
  bool IsKnownNotAKind(const char* name) const;
  void RememberNotAKind(const char* name) const;
  mutable std::atomic<const char*> _notAKind[kNotAKindSlots] = {};
  mutable std::atomic<unsigned> _nextNotAKind{0};
};

// The lock under which meta-objects are made on first use.
std::recursive_mutex& KelMetaObjectLock();

// The meta-object of that name, or null.
KelMetaClass* QueryMetaObject(const char* name);
// The meta-object of that name, made bare when there is none yet.
KelMetaClass* fct_FindMetaObject(const char* name);
// The meta-object of a class, made and described on first call.
KelMetaClass* RetrieveMetaObject(const char* className, int typeOfClass, KelMetaClass* baseClass,
                                 const char* lateTypeName, const char* moduleName, std::size_t instanceSize);
// The meta-object of an interface; the epilog files it under its identifier in the dictionary.
KelMetaClass* InitMetaObjectItf(const IID& iid, KelMetaClass* baseInterface, const char* interfaceName,
                                const char* moduleName);
void InitMetaObjectItfEpilog(KelMetaClass* meta, const char* moduleName, const IID& iid);
// The meta-object of a TIE class: `implementation` answers `interfaceMeta` through it.
KelMetaClass* Tie_InitMetaObject(const IID& iid, const char* interfaceName, KelMetaClass* interfaceMeta,
                                 KelMetaClass* implementationMeta, int tieKind);
// Records that `className` answers `interfaceName` with `meta` (such as the meta-class interface
// under the name "MetaObject").
void AddDictionary(const char* className, const char* interfaceName, KelMetaClass* meta);
// The meta-object recorded by AddDictionary, or null.
KelMetaClass* QueryDictionary(const char* className, const char* interfaceName);
// The meta-object of the interface with that identifier, or null.
KelMetaClass* QueryMetaObjectOfInterface(const IID& iid);

// Leak accounting: the classes that have live objects, with their counts, sorted by name.
std::vector<std::pair<std::string, long>> KelLiveObjectClasses();
// A line per class with live objects ("ClassName: N alive"), empty when none.
std::string KelLiveObjectReport();

#endif
