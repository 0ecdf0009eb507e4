// KelNavigAdaptor: the main object of a view component (node, link, container) whose navigation
// extension is one of the library's. It stands for a class given at construction, so that the
// application gives each kind of view object a class of its own, to which the dictionary binds
// extensions; it carries one data pointer and the element's marked flag.
//
//   KelMetaClass* nodeClass = RetrieveMetaObject("MyTreeNode", KelTypeOfClass_Implementation,
//   KelNavigAdaptor::MetaObject(), ...); auto node = KelMake<KelNavigAdaptor>(nodeClass);   // node->IsA() is
//   "MyTreeNode"
#ifndef KelNavigAdaptor_H
#define KelNavigAdaptor_H

#include <cstddef>
#include <cstdint>
#include <new>

#include "KelEventSubscriber.h"

class KelNavigAdaptor : public KelEventSubscriber {
 public:
  // A main object that stands for `standsFor`; a copy stands for the same class and carries the same data.
  explicit KelNavigAdaptor(KelMetaClass* standsFor) : _metaClass(standsFor) {}
  KelNavigAdaptor(const KelNavigAdaptor& other);
  KelNavigAdaptor& operator=(const KelNavigAdaptor& other);
  ~KelNavigAdaptor() override;

  KelMetaClass* GetMetaObject() const override { return _metaClass; }
  const char* IsA() const override;
  int IsAKindOf(const char* name) const override;

  // The data pointer (a node's instance, not counted) and the element's marked flag.
  void* GetData() const { return _data; }
  void SetData(void* data) { _data = data; }
  int GetMarked() const { return _marked; }
  void SetMarked(int marked) { _marked = marked; }

  // Class identity of the adaptor's own class; the class it stands for is GetMetaObject()'s.
  static KelMetaClass* MetaObject();
  static const CLSID& ClassId();
  static const char* ClassName();
  static KelBaseUnknown* CreateItself() { return nullptr; }

  // Adaptors live in the object pool, counted under the adaptor's class.
  static void* operator new(std::size_t size) { return KelObjectPool::AllocateObject(size, MetaObject()); }
  static void operator delete(void* object, std::size_t size) { KelObjectPool::FreeObject(object, size, MetaObject()); }

 protected:
  static void InitStaticMetaObject();

 private:
  static KelMetaClass* _static_meta_object;
  KelMetaClass* _metaClass;
  void* _data = nullptr;
  int _marked = 0;
};

struct KelComponentLayout;
class KelNavigBlockMaker;

// The main object of a view's node or link made in one block with its record and extensions
// (KelComponent::MakeBlock); deleting it gives back the whole block. Counted as a KelNavigAdaptor.
class KelNavigBlockAdaptor final : public KelNavigAdaptor {
 public:
  using KelNavigAdaptor::KelNavigAdaptor;

  // A new component standing for `standsFor`, in one block with the extensions of placeable
  // classes that answer `viewInterface` and KelINavigElement on that class. Its one reference is
  // the caller's. `answer` is what a query for `viewInterface` on it gives, with a reference of
  // its own, or null. A view that makes many keeps a KelNavigBlockMaker instead.
  static KelBaseUnknown* Make(KelMetaClass* standsFor, const IID& viewInterface, KelBaseUnknown*& answer);
  // Lets blocks hold Extension, an extension class: its objects are then constructed in place,
  // counted for its class.
  template <class Extension>
  static void HoldInBlocks() {
    static_assert(alignof(Extension) <= KelObjectPool::kAlignment, "block parts are aligned as new aligns");
    HoldInBlocks(Extension::MetaObject(), sizeof(Extension), alignof(Extension),
                 [](void* at) -> KelBaseUnknown* { return Placed(::new (at) Extension); });
  }
  static void HoldInBlocks(KelMetaClass* extensionMeta, std::size_t size, std::size_t alignment,
                           KelBaseUnknown* (*place)(void* at));
  // Made only in blocks (Make).
  static void* operator new(std::size_t size) = delete;
  static void operator delete(void* object, std::size_t size);

 private:
  friend class KelNavigBlockMaker;
  // The extensions made in the block whose layout is being learnt (none while no layout is).
  struct PlacedParts;
  static PlacedParts* _learning;
  static KelBaseUnknown* Placed(KelBaseUnknown* extension) {
    if (_learning) Note(extension);
    return extension;
  }
  static void Note(KelBaseUnknown* extension);
  // A new component of `layout` (whose blocks are `bytes` long) standing for `standsFor`.
  static KelBaseUnknown* MakeComponent(const KelComponentLayout* layout, std::size_t bytes, KelMetaClass* standsFor);
};

// Makes the view elements of one class and interface (KelNavigBlockAdaptor::Make) over and over.
// It keeps the class's layout while the dictionary registers nothing new, and the place in the
// block of the extension that answers the interface: the dictionary answers the class's queries
// the same way until its next registration, so that answer is taken from its place, with the
// reference the query would have given, and the component is not queried.
//
//   KelNavigBlockMaker maker(nodeClass, IID_KelIGraphNode);
//   KelBaseUnknown* answer;
//   KelBaseUnknown* node = maker.Make(answer);   // both with a reference
class KelNavigBlockMaker {
 public:
  // A maker of nothing, to be given a class; one for the components standing for `standsFor`.
  KelNavigBlockMaker() = default;
  KelNavigBlockMaker(KelMetaClass* standsFor, const IID& viewInterface)
      : _standsFor(standsFor), _viewInterface(viewInterface) {}

  // What it was made for.
  KelMetaClass* StandsFor() const { return _standsFor; }
  const IID& ViewInterface() const { return _viewInterface; }
  // As KelNavigBlockAdaptor::Make.
  KelBaseUnknown* Make(KelBaseUnknown*& answer);

 private:
  // Learns the layout when the dictionary changed, and queries when the answer is not in the block.
  KelBaseUnknown* MakeAsked(KelBaseUnknown*& answer);

  KelMetaClass* _standsFor = nullptr;
  IID _viewInterface{};
  std::uint64_t _generation = 0;
  const KelComponentLayout* _layout = nullptr;  // null until learnt
  std::size_t _blockBytes = 0;                  // its blocks' size
  bool _answerInBlock = false;
  std::ptrdiff_t _answerFromMain = 0;
};

#endif
