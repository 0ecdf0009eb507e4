#include "KelNavigAdaptor.h"

KelMetaClass* KelNavigAdaptor::_static_meta_object = nullptr;

KelNavigAdaptor::KelNavigAdaptor(KelMetaClass* standsFor) : _metaClass(standsFor) {}

KelNavigAdaptor::KelNavigAdaptor(const KelNavigAdaptor& other)
    : KelEventSubscriber(other), _metaClass(other._metaClass), _data(other._data), _marked(other._marked) {}

KelNavigAdaptor& KelNavigAdaptor::operator=(const KelNavigAdaptor& other) {
  if (this == &other) return *this;
  KelEventSubscriber::operator=(other);
  _metaClass = other._metaClass;
  _data = other._data;
  _marked = other._marked;
  return *this;
}

KelNavigAdaptor::~KelNavigAdaptor() {
  _metaClass = nullptr;
  _data = nullptr;
}

const char* KelNavigAdaptor::IsA() const { return _metaClass ? _metaClass->GetName() : ClassName(); }

int KelNavigAdaptor::IsAKindOf(const char* name) const {
  return _metaClass ? _metaClass->IsAKindOf(name) : MetaObject()->IsAKindOf(name);
}

void KelNavigAdaptor::InitStaticMetaObject() {
  if (_static_meta_object) return;
  _static_meta_object = QueryMetaObject("KelNavigAdaptor");
  if (!_static_meta_object) {
    const CLSID id = fct_CreateCLSID();
    _static_meta_object = fct_FindMetaObject("KelNavigAdaptor");
    AddDictionary("KelNavigAdaptor", "MetaObject", _static_meta_object);
    _static_meta_object->SetClassId(id);
  }
  _static_meta_object->SetTypeOfClass(KelTypeOfClass_Implementation);
  _static_meta_object->SetMetaObjectOfBaseClass(KelEventSubscriber::MetaObject());
}

KelMetaClass* KelNavigAdaptor::MetaObject() {
  InitStaticMetaObject();
  return _static_meta_object;
}

const CLSID& KelNavigAdaptor::ClassId() { return MetaObject()->GetClassId(); }

const char* KelNavigAdaptor::ClassName() { return MetaObject()->GetName(); }
