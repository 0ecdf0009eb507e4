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

#include "KelEventSubscriber.h"

class KelNavigAdaptor : public KelEventSubscriber {
 public:
  // A main object that stands for `standsFor`; a copy stands for the same class and carries the same data.
  explicit KelNavigAdaptor(KelMetaClass* standsFor);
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

#endif
