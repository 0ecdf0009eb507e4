// KitModelObject: a model object for tests. It answers KelINavigateObject with identification
// strings and children the test sets (null children included) and, when made so, answers
// KelINavigateObject2 with a result the test sets. It counts the calls it receives, can answer
// null lists, and is marked dead with MarkNull().
//
//   KitModelObject_var root = KitModelObject::New({"Garden"});
//   KitModelObject_var rose = KitModelObject::New({"Rose", "red"}, true);
//   root->SetChildren({rose, nullptr});
//   rose->SetHasChildren(S_OK, 0);
//
// It holds a reference on each child: a test that makes a cycle of children breaks it again
// (ClearChildren) so that the objects can go.
#ifndef KitModelObject_H
#define KitModelObject_H

#include <string>
#include <vector>

#include "KelINavigateObject.h"

class KitModelObject : public KelINavigateObject {
  KEL_DECLARE_CLASS(KitModelObject)
 public:
  // `answersHasChildren`: whether the object answers KelINavigateObject2.
  explicit KitModelObject(const std::vector<std::string>& identifiers = {}, bool answersHasChildren = false);
  static KelVar<KitModelObject> New(const std::vector<std::string>& identifiers = {}, bool answersHasChildren = false);

  KelListValKelUnicodeString* GetIdentifiers() override;
  KelListValKelBaseUnknown_var* GetChildren() override;
  // KelINavigateObject2, through its TIE.
  HRESULT HasChildren(unsigned char& result);

  void SetIdentifiers(const std::vector<std::string>& identifiers);
  void SetChildren(const std::vector<KelBaseUnknown*>& children);
  void AddChild(KelBaseUnknown* child);
  // Removes the first child that is the same component; false when there was none.
  bool RemoveChild(KelBaseUnknown* child);
  void ClearChildren();
  // Makes GetIdentifiers / GetChildren answer null instead of a list.
  void SetNullIdentifiers(bool null) { _nullIdentifiers = null; }
  void SetNullChildren(bool null) { _nullChildren = null; }
  // What HasChildren answers: its result and the byte it sets (default: E_NOTIMPL, byte untouched).
  void SetHasChildren(HRESULT result, unsigned char hasChildren);

  bool AnswersHasChildren() const { return _answersHasChildren; }
  int GetIdentifiersCalls() const { return _identifiersCalls; }
  int GetChildrenCalls() const { return _childrenCalls; }
  int HasChildrenCalls() const { return _hasChildrenCalls; }
  void ResetCalls();

 private:
  KelListValKelUnicodeString _identifiers;
  std::vector<KelBaseUnknown_var> _children;
  bool _answersHasChildren;
  bool _nullIdentifiers = false;
  bool _nullChildren = false;
  HRESULT _hasChildrenResult = E_NOTIMPL;
  unsigned char _hasChildren = 0;
  int _identifiersCalls = 0;
  int _childrenCalls = 0;
  int _hasChildrenCalls = 0;
};
using KitModelObject_var = KelVar<KitModelObject>;

#endif
