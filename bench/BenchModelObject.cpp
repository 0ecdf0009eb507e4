/*
 * Answers the navigation interface from one string and a vector of children. Each query builds a
 * fresh list, so the caller can't alter the object through it.
 */
#include "BenchModelObject.h"

#include <mutex>

#include "KelDictionary.h"
#include "KelTie.h"

KEL_IMPLEMENT_CLASS(BenchModelObject, KelINavigateObject, KelTypeOfClass_Implementation, "KelNull", "ArborixBench")

BenchModelObject::BenchModelObject(std::string identifier) : _identifier(std::move(identifier)) {
  // The flag is shared by all instances, so the binding runs once, when the first object is
  // constructed.
  static std::once_flag bound;
  std::call_once(bound, [] { KelBindSelf<BenchModelObject, KelINavigateObject>(); });
}

BenchModelObject_var BenchModelObject::New(std::string identifier) {
  return KelMake<BenchModelObject>(std::move(identifier));
}

KelListValKelUnicodeString* BenchModelObject::GetIdentifiers() {
  auto* strings = new KelListValKelUnicodeString(1);
  strings->Append(_identifier);
  return strings;
}

KelListValKelBaseUnknown_var* BenchModelObject::GetChildren() {
  // No pointer to this list is kept here.
  auto* children = new KelListValKelBaseUnknown_var(static_cast<int>(_children.size()));
  for (const KelBaseUnknown_var& child : _children) children->Append(child);
  return children;
}
