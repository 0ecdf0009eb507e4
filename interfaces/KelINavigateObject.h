// KelINavigateObject: implemented by the application's model objects; tells how to navigate them.
#ifndef KelINavigateObject_H
#define KelINavigateObject_H

#include "KelArxInterfaceIds.h"
#include "KelListValKelUnicodeString.h"
#include "KelVar.h"

class KelINavigateObject : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelINavigateObject)
 public:
  // The object's identification strings in order, or null; the caller deletes the list.
  virtual KelListValKelUnicodeString* GetIdentifiers() = 0;
  // The object's children (model objects) in display order, or null; the caller deletes the list.
  virtual KelListValKelBaseUnknown_var* GetChildren() = 0;
};
using KelINavigateObject_var = KelVar<KelINavigateObject>;

#endif
