// BenchModelObject: the benchmarks' model object: one identification string and a list of
// children, answered through KelINavigateObject as an application's object would.
//
//   BenchModelObject_var root = BenchModelObject::New("node0");
//   root->AddChild(BenchModelObject::New("node1"));
#ifndef BenchModelObject_H
#define BenchModelObject_H

#include <string>
#include <vector>

#include "KelINavigateObject.h"

class BenchModelObject : public KelINavigateObject {
  KEL_DECLARE_CLASS(BenchModelObject)
 public:
  explicit BenchModelObject(std::string identifier);
  static KelVar<BenchModelObject> New(std::string identifier);

  KelListValKelUnicodeString* GetIdentifiers() override;
  KelListValKelBaseUnknown_var* GetChildren() override;

  void AddChild(const KelBaseUnknown_var& child) { _children.push_back(child); }
  void SetChildren(std::vector<KelBaseUnknown_var> children) { _children = std::move(children); }
  const std::vector<KelBaseUnknown_var>& Children() const { return _children; }

 private:
  KelUnicodeString _identifier;
  std::vector<KelBaseUnknown_var> _children;
};
using BenchModelObject_var = KelVar<BenchModelObject>;

#endif
