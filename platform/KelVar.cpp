/*
 * Turns a null object or a negative QueryInterface result into a null pointer.
 */
#include "KelVar.h"

KelBaseUnknown* KelQueryInterface(KelBaseUnknown* object, const IID& iid) {
  if (!object) return nullptr;
  void* out = nullptr;
  if (object->QueryInterface(iid, &out) < 0) return nullptr;
  return static_cast<KelBaseUnknown*>(out);
}
