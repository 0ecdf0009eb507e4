#include "KelNavigAdaptor.h"

#include <new>

#include "KelArxInterfaceIds.h"
#include "KelComponent.h"
#include "KelDictionary.h"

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

namespace {
KelBaseUnknown* PlaceBlockAdaptor(void* at, void* standsFor) {
  auto* made = ::new (at) KelNavigBlockAdaptor(static_cast<KelMetaClass*>(standsFor));
  KelNavigAdaptor::MetaObject()->CountCreated();
  return made;
}
}  // namespace

KelBaseUnknown* KelNavigBlockAdaptor::Make(KelMetaClass* standsFor, const IID& viewInterface) {
  // A view makes its nodes and links over and over: the layouts of the last few classes are kept
  // here, found with a comparison or two instead of the runtime's hashed look-up, while the
  // dictionary's registrations stay.
  struct Known {
    KelMetaClass* standsFor = nullptr;
    IID viewInterface{};
    std::uint64_t generation = 0;
    const KelComponentLayout* layout = nullptr;
  };
  constexpr std::size_t kKnown = 4;
  static Known known[kKnown];
  static std::size_t next = 0;
  const std::uint64_t generation = KelDictionary::Get().Generation();
  for (const Known& each : known)
    if (each.standsFor == standsFor && each.generation == generation && each.viewInterface == viewInterface)
      return KelComponent::MakeBlock(each.layout, &PlaceBlockAdaptor, standsFor);
  const KelComponentLayout* layout =
      KelComponent::Layout(standsFor, sizeof(KelNavigBlockAdaptor), {&viewInterface, &IID_KelINavigElement});
  known[next] = Known{standsFor, viewInterface, generation, layout};
  next = (next + 1) % kKnown;
  return KelComponent::MakeBlock(layout, &PlaceBlockAdaptor, standsFor);
}

void KelNavigBlockAdaptor::HoldInBlocks(KelMetaClass* extensionMeta, std::size_t size, std::size_t alignment,
                                        KelBaseUnknown* (*place)(void* at)) {
  KelComponent::RegisterPlaceable(extensionMeta, size, alignment, place);
}

void KelNavigBlockAdaptor::operator delete(void* object, std::size_t size) {
  KelNavigAdaptor::MetaObject()->CountDestroyed();
  KelComponent::FreeBlock(object, size);
}
