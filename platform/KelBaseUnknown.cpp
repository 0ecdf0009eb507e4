#include "KelBaseUnknown.h"

#include <string>

#include "KelCallbackManager.h"
#include "KelComponent.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"

const IID IID_KelBaseUnknown = {0x4b454c01, 0x0000, 0x4000, {0x80, 0x00, 0x41, 0x52, 0x42, 0x4f, 0x00, 0x01}};

KelMetaClass* KelBaseUnknown::MetaObject() {
  static KelMetaClass* meta = [] {
    std::lock_guard<std::recursive_mutex> guard(KelMetaObjectLock());
    KelMetaClass* made = RetrieveMetaObject("KelBaseUnknown", KelTypeOfClass_Implementation, nullptr, "KelNull",
                                            "KelPlatform", sizeof(KelBaseUnknown));
    made->SetClassId(IID_KelBaseUnknown);
    InitMetaObjectItfEpilog(made, "KelPlatform", IID_KelBaseUnknown);
    return made;
  }();
  return meta;
}

const char* KelBaseUnknown::ClassName() { return MetaObject()->GetName(); }
const CLSID& KelBaseUnknown::ClassId() { return IID_KelBaseUnknown; }
KelMetaClass* KelBaseUnknown::GetMetaObject() const { return MetaObject(); }
const char* KelBaseUnknown::IsA() const { return GetMetaObject()->GetName(); }
int KelBaseUnknown::IsAKindOf(const char* name) const { return GetMetaObject()->IsAKindOf(name); }

KelComponent* KelBaseUnknown::NewComponentRecord() {
  // Once its parts are gone, a dying object (its own destructor asking) grows no record, which
  // nothing would free: no extension, no cached TIE and no callback on it.
  if (_flags & Destroying) return nullptr;
  auto* component = new KelComponent;
  _link = component;
  return component;
}

namespace {
// The extension `answer` binds on the component of `record`, or null when it has none yet. The
// place the answer learnt takes it at once from a block of that layout; else the record's parts
// are looked through, and a place found there is learnt.
KelBaseUnknown* ExtensionIn(const KelComponent* record, const KelClassAnswer& answer) {
  if (!record) return nullptr;
  if (KelBaseUnknown* placed = record->AtPlace(answer.place)) return placed;
  return record->FindExtension(answer.resolution.extension, answer.place);
}
}  // namespace

bool KelBaseUnknown::Answers(const IID& iid) {
  KelBaseUnknown* main = Main();
  const KelClassAnswer& answer = KelDictionary::Answer(main->GetMetaObject(), iid);
  if (answer.way == KelAnswerWay::Declines) return false;
  const KelResolution& how = answer.resolution;
  if (answer.way == KelAnswerWay::Root || !how.extension) return true;
  if (ExtensionIn(main->Component(false), answer)) return true;
  // The query would make the extension; a dying component grows none.
  return !(main->_flags & Destroying) && how.extension->GetCreateItself();
}

HRESULT KelBaseUnknown::QueryInterface(const IID& iid, void** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  KelBaseUnknown* main = Main();
  const KelClassAnswer& answer = KelDictionary::Answer(main->GetMetaObject(), iid);
  if (answer.way == KelAnswerWay::Declines) return E_NOINTERFACE;
  // The usual queries, inline: the implementation is the main object or an extension at the place
  // the answer learnt, and it answers itself or through the TIE its component holds or makes now.
  const auto* component = static_cast<const KelComponent*>(main->_link);
  KelBaseUnknown* implementation = main;
  if (answer.resolution.extension) implementation = component ? component->AtPlace(answer.place) : nullptr;
  if (implementation) {
    if (answer.way == KelAnswerWay::Itself) {
      main->AddRef();  // the implementation counts on its main object
      *out = implementation;
      return S_OK;
    }
    if (answer.way == KelAnswerWay::Tie) {
      KelBaseUnknown* tie = component ? component->FindTie(answer.resolution.boundInterface) : nullptr;
      if (!tie) return main->MakeTie(answer.resolution.creator, answer.resolution.boundInterface, implementation, out);
      tie->AddRef();
      *out = tie;
      return S_OK;
    }
  }
  return main->QueryAnswered(answer, out);
}

HRESULT KelBaseUnknown::QueryAnswered(const KelClassAnswer& answer, void** out) {
  if (answer.way == KelAnswerWay::Root) {
    AddRef();
    *out = this;
    return S_OK;
  }
  const KelResolution& how = answer.resolution;
  const KelComponent* component = Component(false);
  KelBaseUnknown* implementation = this;
  if (how.extension) {
    implementation = ExtensionIn(component, answer);
    if (!implementation) return QueryMakingParts(how, out);
  }
  if (how.kind == KelBinding_Tie) {
    KelBaseUnknown* tie = component ? component->FindTie(how.boundInterface) : nullptr;
    if (!tie) return MakeTie(how.creator, how.boundInterface, implementation, out);
    tie->AddRef();
    *out = tie;
    return S_OK;
  }
  KelBaseUnknown* itself = how.creator(implementation);
  if (!itself) return E_FAIL;
  itself->AddRef();
  *out = itself;
  return S_OK;
}

HRESULT KelBaseUnknown::QueryMakingParts(const KelResolution& resolution, void** out) {
  // A copy: creating an extension may register bindings, which empties the dictionary's cache.
  const KelResolution how = resolution;
  KelBaseUnknown* implementation = this;
  if (how.extension) {
    const HRESULT made = ExtensionOf(how.extension, implementation);
    if (made != S_OK) return made;
  }

  if (how.kind == KelBinding_Tie) {
    // Making the extension may have made the TIE too.
    KelComponent* record = Component(true);
    if (KelBaseUnknown* tie = record ? record->FindTie(how.boundInterface) : nullptr) {
      tie->AddRef();
      *out = tie;
      return S_OK;
    }
    return MakeTie(how.creator, how.boundInterface, implementation, out);
  }
  KelBaseUnknown* itself = how.creator(implementation);
  if (!itself) return E_FAIL;
  itself->AddRef();
  *out = itself;
  return S_OK;
}

HRESULT KelBaseUnknown::MakeTie(KelInterfaceCreator creator, KelMetaClass* boundInterface,
                                KelBaseUnknown* implementation, void** out) {
  KelBaseUnknown* tie = creator(implementation);  // count 1: the caller's reference
  if (!tie) return E_FAIL;
  if (KelComponent* record = Component(true)) record->Add(boundInterface, tie, true);
  *out = tie;
  return S_OK;
}

KelBaseUnknown* KelBaseUnknown::Answerer(const IID& iid) {
  KelBaseUnknown* main = Main();
  const KelClassAnswer& answer = KelDictionary::Answer(main->GetMetaObject(), iid);
  if (answer.way == KelAnswerWay::Declines) return nullptr;
  if (answer.way == KelAnswerWay::Root) return main;
  KelMetaClass* extension = answer.resolution.extension;
  if (!extension) return main;
  if (KelBaseUnknown* found = ExtensionIn(main->Component(false), answer)) return found;
  KelBaseUnknown* made = nullptr;
  return main->ExtensionOf(extension, made) == S_OK ? made : nullptr;
}

HRESULT KelBaseUnknown::ExtensionOf(const KelMetaClass* extension, KelBaseUnknown*& found) {
  KelComponent* component = Component(true);
  if (!component) return E_NOINTERFACE;
  found = component->FindExtension(extension);
  if (found) return S_OK;
  // A dying component answers from what it still has; it grows no new extension.
  if ((_flags & Destroying) || !extension->GetCreateItself()) return E_NOINTERFACE;
  found = extension->GetCreateItself()();
  if (!found) return E_FAIL;
  found->_role = Extension;
  found->_link = this;
  component->Add(extension, found, false);
  return S_OK;
}

#if KEL_CHECK_REFERENCES
namespace {
// Checked builds stop at a misuse of a count, naming the class, before it turns into a use of
// freed memory. A count is 0 only while the object's destructors run.
[[noreturn]] void ReferenceMisuse(const char* operation, const KelBaseUnknown* object, const char* what) {
  const std::string text = std::string(operation) + " of a " + object->IsA() + " " + what;
  KelFatalErrorSimple(text.c_str(), "platform/KelBaseUnknown", __LINE__);
}
}  // namespace
#endif

ULONG KelBaseUnknown::AddRefAtZero() {
#if KEL_CHECK_REFERENCES
  ReferenceMisuse("AddRef", this, "at count 0, while it is destroyed: the reference would dangle");
#endif
  return ++_refCount;
}

ULONG KelBaseUnknown::ReleaseLast() {
#if KEL_CHECK_REFERENCES
  if (_refCount == 0) ReferenceMisuse("Release", this, "at count 0: released once too often");
#endif
  const ULONG count = --_refCount;
  if (count != 0) return count;
  if (_role == Tie) {
    KelBaseUnknown* implementation = static_cast<KelBaseUnknown*>(_link);
    if (KelComponent* component = implementation->Component(false)) component->ForgetTie(this);
    delete this;
    implementation->Release();
    return 0;
  }
  if (_flags & Destroying) {
#if KEL_CHECK_REFERENCES
    ReferenceMisuse("Release", this, "while its parts are destroyed: released once too often");
#endif
    return 0;  // an unbalanced release while the parts die: already on the way out
  }
  DestroyComponent();
#if KEL_CHECK_REFERENCES
  _refCount = 0;  // from here on the object is destroyed: any reference change is a misuse
#endif
  delete this;
  return 0;
}

void KelBaseUnknown::DestroyComponent() {
  // Stabilise the count: references taken and given back while the parts die must not start a
  // second destruction.
  _flags |= Destroying;
  _refCount = 1;
  KelComponent* component = _role == MainObject ? static_cast<KelComponent*>(_link) : nullptr;
  if (!component) return;
  // Most components publish nothing, or stop before they die: the manager is called only for a
  // component that still publishes, before its parts die and again for what they published.
  if (component->newestCallback) KelCallbackManager::Get().RemovePublisherCallbacks(component);
  KelComponent::Part part;
  while (component->PopNewest(part)) {
    if (!part.isTie) KelComponent::DeleteExtension(part);  // a TIE holds a reference, so none should be left
  }
  if (component->newestCallback) KelCallbackManager::Get().RemovePublisherCallbacks(component);
  KelComponent::Discard(component);
  _link = nullptr;
}

KelBaseUnknown* KelBaseUnknown::GetImpl(int level) {
  if (level == 0) return Main();
  return _role == Tie ? static_cast<KelBaseUnknown*>(_link) : this;
}

int KelBaseUnknown::IsEqual(const KelBaseUnknown* other) const { return other && Main() == other->Main(); }

int KelBaseUnknown::IsNull() const { return (Main()->_flags & Dead) ? 1 : 0; }

void KelBaseUnknown::MarkNull() { Main()->_flags |= Dead; }
