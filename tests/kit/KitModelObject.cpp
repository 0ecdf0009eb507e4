/*
 * Implements a model object whose answers are set by the test and whose navigation calls are
 * counted. The first construction registers the bindings through which the runtime finds its
 * interfaces; each list query then hands out a newly allocated copy of the stored state, or null
 * when told to.
 */
#include "KitModelObject.h"

#include <mutex>

#include "KelDictionary.h"
#include "KelINavigateObject2.h"
#include "KelTie.h"

KEL_IMPLEMENT_CLASS(KitModelObject, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "ArborixTestKit")

namespace {

// Answering KelINavigateObject2 is chosen per object, so the creator declines for the others.
KelBaseUnknown* CreateNavigate2Tie(KelBaseUnknown* implementation) {
  auto* object = static_cast<KitModelObject*>(implementation);
  // The flag is set only in the constructor, so an object cannot start or stop answering this
  // interface later.
  return object->AnswersHasChildren() ? new TIEKelINavigateObject2<KitModelObject>(object) : nullptr;
}

void RegisterBindings() {
  static std::once_flag bound;
  std::call_once(bound, [] {
    KelBindSelf<KitModelObject, KelINavigateObject>();
    KelFillDictionary::Register(KitModelObject::MetaObject(), KelINavigateObject2::MetaObject(), &CreateNavigate2Tie,
                                nullptr, KelBinding_Tie);
  });
}

}  // namespace

KitModelObject::KitModelObject(const std::vector<std::string>& identifiers, bool answersHasChildren)
    : _answersHasChildren(answersHasChildren) {
  // Registering here puts the bindings in place before anyone can query the object; later
  // constructions find the work done.
  RegisterBindings();
  SetIdentifiers(identifiers);
}

KitModelObject_var KitModelObject::New(const std::vector<std::string>& identifiers, bool answersHasChildren) {
  return KelMake<KitModelObject>(identifiers, answersHasChildren);
}

KelListValKelUnicodeString* KitModelObject::GetIdentifiers() {
  // Counted before the null check, so calls answered with null count too.
  ++_identifiersCalls;
  return _nullIdentifiers ? nullptr : new KelListValKelUnicodeString(_identifiers);
}

KelListValKelBaseUnknown_var* KitModelObject::GetChildren() {
  ++_childrenCalls;
  if (_nullChildren) return nullptr;
  auto* children = new KelListValKelBaseUnknown_var(static_cast<int>(_children.size()));
  for (const KelBaseUnknown_var& child : _children) children->Append(child);
  return children;
}

HRESULT KitModelObject::HasChildren(unsigned char& result) {
  ++_hasChildrenCalls;
  // The byte is written for S_OK alone; with any other result the caller keeps its own value.
  if (_hasChildrenResult == S_OK) result = _hasChildren;
  return _hasChildrenResult;
}

void KitModelObject::SetIdentifiers(const std::vector<std::string>& identifiers) {
  _identifiers.RemoveAll();
  for (const std::string& identifier : identifiers) _identifiers.Append(KelUnicodeString(identifier));
}

void KitModelObject::SetChildren(const std::vector<KelBaseUnknown*>& children) {
  // The new references are taken before the old ones go, so a child present in both lists stays
  // alive. The old ones are released when held goes out of scope.
  std::vector<KelBaseUnknown_var> held(children.begin(), children.end());
  _children.swap(held);
}

void KitModelObject::AddChild(KelBaseUnknown* child) { _children.emplace_back(child); }

bool KitModelObject::RemoveChild(KelBaseUnknown* child) {
  // A null argument removes the first null entry. Returning right after erase matters, because it
  // invalidates the iterator.
  for (auto it = _children.begin(); it != _children.end(); ++it)
    if (it->get() ? it->get()->IsEqual(child) : !child) {
      _children.erase(it);
      return true;
    }
  return false;
}

void KitModelObject::ClearChildren() { _children.clear(); }

void KitModelObject::SetHasChildren(HRESULT result, unsigned char hasChildren) {
  _hasChildrenResult = result;
  _hasChildren = hasChildren;
}

void KitModelObject::ResetCalls() {
  _identifiersCalls = 0;
  _childrenCalls = 0;
  _hasChildrenCalls = 0;
}
