/*
 * Implements view main objects whose class is a constructor argument, and makes them with their
 * extensions in one pool block. A request goes from the block adaptor's Make to a cached maker,
 * which either repeats a learnt layout and takes the answer at a known byte offset, or goes
 * through MakeAsked to learn or query. During learning, the static _learning pointer lets placed
 * extensions be recorded, which shows whether the answer lies inside the block. What was learnt is
 * used until the dictionary's generation number changes.
 */
#include "KelNavigAdaptor.h"

#include <new>

#include "KelArxInterfaceIds.h"
#include "KelComponent.h"
#include "KelDictionary.h"
#include "KelVar.h"

KelMetaClass* KelNavigAdaptor::_static_meta_object = nullptr;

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

// Neither pointer is owned: both are only cleared, and nothing is released.
KelNavigAdaptor::~KelNavigAdaptor() {
  _metaClass = nullptr;
  _data = nullptr;
}

// With a null class given at construction, this and IsAKindOf answer for the adaptor's own class.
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

KelBaseUnknown* KelNavigBlockAdaptor::MakeComponent(const KelComponentLayout* layout, std::size_t bytes,
                                                    KelMetaClass* standsFor) {
  // The main object is constructed here, not through a placing function: its constructor is
  // inline, and it cannot throw, so the block needs no guard until its parts are made.
  auto* main = ::new (KelObjectPool::Allocate(bytes)) KelNavigBlockAdaptor(standsFor);
  // The block bypasses KelNavigAdaptor's operator new, so the creation is counted by hand;
  // operator delete below makes the matching CountDestroyed call.
  KelNavigAdaptor::MetaObject()->CountCreated();
  return KelComponent::PlaceParts(layout, main);
}

// Few extensions answer on a view's node or link; a block with more is not learnt.
struct KelNavigBlockAdaptor::PlacedParts {
  static constexpr std::size_t kMost = 8;
  KelBaseUnknown* parts[kMost] = {};
  std::size_t count = 0;
  bool overflowed = false;
  bool Holds(const KelBaseUnknown* object) const {
    for (std::size_t i = 0; i < count; ++i)
      if (parts[i] == object) return true;
    return false;
  }
};

KelNavigBlockAdaptor::PlacedParts* KelNavigBlockAdaptor::_learning = nullptr;

// Requires _learning to be set, which Placed checks. A ninth extension is not stored but raises
// the flag, and MakeAsked then keeps no offset.
void KelNavigBlockAdaptor::Note(KelBaseUnknown* extension) {
  if (_learning->count == PlacedParts::kMost) {
    _learning->overflowed = true;
    return;
  }
  _learning->parts[_learning->count++] = extension;
}

KelBaseUnknown* KelNavigBlockAdaptor::Make(KelMetaClass* standsFor, const IID& viewInterface, KelBaseUnknown*& answer) {
  // The makers of the last few classes, found with a comparison or two.
  constexpr std::size_t kKnown = 4;
  static KelNavigBlockMaker known[kKnown];
  static std::size_t next = 0;
  for (KelNavigBlockMaker& each : known)
    if (each.StandsFor() == standsFor && each.ViewInterface() == viewInterface) return each.Make(answer);
  // Slots are replaced in turn, whatever their use: the fifth distinct pair overwrites known[0],
  // the sixth known[1]. The index moves on before the maker runs, so a nested call for another
  // class fills the next slot, not this one.
  KelNavigBlockMaker& maker = known[next];
  maker = KelNavigBlockMaker(standsFor, viewInterface);
  next = (next + 1) % kKnown;
  return maker.Make(answer);
}

KelBaseUnknown* KelNavigBlockMaker::Make(KelBaseUnknown*& answer) {
  if (!_answerInBlock || _generation != KelDictionary::Get().Generation()) return MakeAsked(answer);
  KelBaseUnknown* main = KelNavigBlockAdaptor::MakeComponent(_layout, _blockBytes, _standsFor);
  // Stands in for the reference a query would have given with the answer.
  main->AddRef();
  answer = reinterpret_cast<KelBaseUnknown*>(reinterpret_cast<char*>(main) + _answerFromMain);
  return main;
}

KelBaseUnknown* KelNavigBlockMaker::MakeAsked(KelBaseUnknown*& answer) {
  // Read before anything is learnt: if making the parts or querying registers something, the
  // stored number is already behind, and the next call learns again.
  const std::uint64_t generation = KelDictionary::Get().Generation();
  // Taken when the layout is current but no offset could be kept: each object is then queried,
  // until a registration changes the generation.
  if (_layout && _generation == generation) {
    KelBaseUnknown* main = KelNavigBlockAdaptor::MakeComponent(_layout, _blockBytes, _standsFor);
    answer = KelQueryInterface(main, _viewInterface);
    return main;
  }
  // A registration since the layout was learnt may bind other extensions: learnt again.
  _layout = KelComponent::Layout(_standsFor, sizeof(KelNavigBlockAdaptor), {&_viewInterface, &IID_KelINavigElement});
  _blockBytes = KelComponent::BlockBytes(_layout);
  _generation = generation;
  _answerInBlock = false;
  KelNavigBlockAdaptor::PlacedParts placed;
  KelBaseUnknown* main = nullptr;
  {
    // Restored however the making ends, and should a part's making make another view element.
    struct Learning {
      KelNavigBlockAdaptor::PlacedParts* outer;
      explicit Learning(KelNavigBlockAdaptor::PlacedParts* parts) : outer(KelNavigBlockAdaptor::_learning) {
        KelNavigBlockAdaptor::_learning = parts;
      }
      ~Learning() { KelNavigBlockAdaptor::_learning = outer; }
    } learning(&placed);
    main = KelNavigBlockAdaptor::MakeComponent(_layout, _blockBytes, _standsFor);
  }
  // Recording has ended by now, so an extension made only by this query is not in `placed`, and
  // the Holds test below turns it down.
  answer = KelQueryInterface(main, _viewInterface);
  // A registration made by the query itself leaves nothing learnt; nor does an answer a creator
  // gave, which may refuse the next object.
  if (answer && !placed.overflowed && placed.Holds(answer) && KelDictionary::Get().Generation() == generation &&
      KelDictionary::Answer(_standsFor, _viewInterface).way == KelAnswerWay::Itself) {
    _answerInBlock = true;
    // With main at 1000 and the answer at 1096 this keeps 96, so a later block of the same layout
    // at 5000 has its answer at 5096.
    _answerFromMain = reinterpret_cast<char*>(answer) - reinterpret_cast<char*>(main);
  }
  return main;
}

void KelNavigBlockAdaptor::HoldInBlocks(KelMetaClass* extensionMeta, std::size_t size, std::size_t alignment,
                                        KelBaseUnknown* (*place)(void* at)) {
  KelComponent::RegisterPlaceable(extensionMeta, size, alignment, place);
}

// The size is that of the main object alone, not of the block.
void KelNavigBlockAdaptor::operator delete(void* object, std::size_t size) {
  KelNavigAdaptor::MetaObject()->CountDestroyed();
  KelComponent::FreeBlock(object, size);
}
