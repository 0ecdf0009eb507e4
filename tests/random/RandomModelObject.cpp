/*
 * Skips an empty hook; a hook that throws ends the read before the kit's answer is fetched.
 */
#include "RandomModelObject.h"

KelListValKelUnicodeString* RandomModelObject::GetIdentifiers() {
  if (_hook) _hook(_id, RandomRead::Identifiers);
  return KitModelObject::GetIdentifiers();
}

KelListValKelBaseUnknown_var* RandomModelObject::GetChildren() {
  if (_hook) _hook(_id, RandomRead::Children);
  return KitModelObject::GetChildren();
}
