// KelNavigInstance: one node of the navigation tree as the library sees it: a model object (its
// reference) placed under a father instance. Instances are counted by hand: each starts with a
// count of 1 (its creator's), every child holds one count on its father, and an instance deletes
// itself when its count falls to 0. Every count change is written to the flow trace channel.
//
//   KelNavigInstance* root = new KelNavigInstance(model, nullptr);   // count 1
//   KelListPtrKelNavigInstance* children = root->Dereference(nullptr); // root's count: 1 + children
//   ... each child's count belongs to the caller, who keeps or releases it.
#ifndef KelNavigInstance_H
#define KelNavigInstance_H

#include <cstddef>

#include "KelListValKelUnicodeString.h"
#include "KelNavigInstancePrivateData.h"
#include "KelObjectPool.h"
#include "KelVar.h"

class KelINavigateObject;
class KelListPtrKelNavigInstance;

class KelNavigInstance {
 public:
  // An instance showing `reference` under `father` (null for a root), with one count, the caller's.
  KelNavigInstance(const KelBaseUnknown_var& reference, KelNavigInstance* father);
  ~KelNavigInstance();
  KelNavigInstance(const KelNavigInstance&) = delete;
  KelNavigInstance& operator=(const KelNavigInstance&) = delete;

  // Takes one more count and gives the new count.
  unsigned int AddRef() {
    if (FlowTraced()) PrintRef("KelNavigInstance::AddRef  ", "->", _refCount + 1);
    return ++_refCount;
  }
  // The new count; at 0 the instance is deleted (and, in a loop, every father whose last count it held).
  unsigned int Release() {
    if (FlowTraced()) PrintRef("KelNavigInstance::Release ", "->", _refCount - 1);
    const unsigned int count = --_refCount;
    if (count == 0) delete this;
    return count;
  }

  // New child instances in model order, without null children; null when there are none. Owned by the caller.
  KelListPtrKelNavigInstance* Dereference(const GUID* navigateIID);
  // The model object's identification strings, or null. Owned by the caller. A caller that holds
  // the model object's navigate object for `navigateIID` gives it as `navigate`, and a read asks
  // it instead of querying the model object again.
  KelListValKelUnicodeString* GetInformation(const GUID* navigateIID, KelINavigateObject* navigate = nullptr);

  // The model object and its implementation, the father instance, the depth, the expanded bit, the id, the
  // update-select flag and the private data.
  const KelBaseUnknown_var& GetReference() const { return _reference; }
  KelBaseUnknown* GetReferenceImpl() const;
  KelNavigInstance* GetFather() const { return _father; }
  void SetFather(KelNavigInstance* father);
  int GetDepth() const { return static_cast<int>(_depth); }
  void SetDepth(int depth) { _depth = static_cast<unsigned int>(depth) & 0x7fffffffu; }
  unsigned int IsExpanded() const { return _expanded; }
  void SetExpanded(unsigned int expanded) { _expanded = expanded & 1u; }
  unsigned int GetId() const { return _id; }
  int GetUpdateSelect() const { return _updateSelect; }
  void SetUpdateSelect(int flag) { _updateSelect = flag; }
  // Null once the destructor took it down.
  KelNavigInstancePrivateData* GetPvtData() const { return _privateData.GetInstance() ? &_privateData : nullptr; }

  // Instances live in the runtime's object pool (no malloc call or header per node) and are
  // counted like its objects, as "KelNavigInstance".
  static KelMetaClass* MetaObject() {
    static KelMetaClass* const meta = MakeMetaObject();
    return meta;
  }
  static void* operator new(std::size_t size) { return KelObjectPool::AllocateObject(size, MetaObject()); }
  static void operator delete(void* object, std::size_t size) { KelObjectPool::FreeObject(object, size, MetaObject()); }

 private:
  static KelMetaClass* MakeMetaObject();
  // The flow trace channel's switch, read when the library is loaded: every count change asks,
  // and a node has several.
  static bool FlowTraced() { return _flowTraced; }
  static const bool _flowTraced;
  void PrintRef(const char* label, const char* separator, unsigned int count);

  // Ordered for packing: the instance is made once per shown node.
  KelBaseUnknown_var _reference;
  KelNavigInstance* _father;
  int _updateSelect;
  unsigned int _depth : 31;
  unsigned int _expanded : 1;
  unsigned int _refCount;
  unsigned int _id;
  // Inside the instance (one allocation per node); the path cache, filled on demand, hence mutable.
  mutable KelNavigInstancePrivateData _privateData;
};

#endif
