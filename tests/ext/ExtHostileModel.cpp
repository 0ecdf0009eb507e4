/*
 * Runs a test's pending hook before a read of identifiers or children, then gives the ordinary
 * KitModelObject answer.
 */
#include "ExtHostileModel.h"

#include <utility>

KEL_IMPLEMENT_CLASS(ExtHostileModel, KitModelObject, KelTypeOfClass_Implementation, "KelNull", "ArborixExtTests")

namespace {

void RunOnce(std::function<void()>& hook) {
  if (!hook) return;
  // Emptying the hook first keeps a nested read from running it again and preserves a hook set
  // meanwhile.
  const std::function<void()> once = std::exchange(hook, nullptr);
  once();
}

}  // namespace

KelVar<ExtHostileModel> ExtHostileModel::New(const std::vector<std::string>& identifiers) {
  return KelMake<ExtHostileModel>(identifiers);
}

KelListValKelUnicodeString* ExtHostileModel::GetIdentifiers() {
  RunOnce(onIdentifiers);
  return KitModelObject::GetIdentifiers();
}

KelListValKelBaseUnknown_var* ExtHostileModel::GetChildren() {
  RunOnce(onChildren);
  return KitModelObject::GetChildren();
}
