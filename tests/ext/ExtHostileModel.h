// ExtHostileModel: a model object that runs a test's code from inside its reads, as a model the
// library does not control may: it throws, redraws, removes the roots, ends the transaction,
// releases the controller or destroys the view while the library reads it. Each hook runs once,
// at the next read, and is then forgotten; a hook set again from inside itself stays set.
//
//   ExtHostileModel_var a = ExtHostileModel::New({"A"});
//   a->onChildren = [&] { Navigation()->RemoveAllRoots(); };
//   View().Expand(NodeShowing("A"));
#ifndef ExtHostileModel_H
#define ExtHostileModel_H

#include <functional>

#include "KitModelObject.h"

class ExtHostileModel : public KitModelObject {
  KEL_DECLARE_CLASS(ExtHostileModel)
 public:
  using KitModelObject::KitModelObject;
  static KelVar<ExtHostileModel> New(const std::vector<std::string>& identifiers);

  KelListValKelUnicodeString* GetIdentifiers() override;
  KelListValKelBaseUnknown_var* GetChildren() override;

  std::function<void()> onIdentifiers;
  std::function<void()> onChildren;
};
using ExtHostileModel_var = KelVar<ExtHostileModel>;

#endif
