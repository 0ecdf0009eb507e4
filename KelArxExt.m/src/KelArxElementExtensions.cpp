#include "KelArxElementExtensions.h"

#include "KelContainerExtension.h"
#include "KelDictionary.h"
#include "KelLinkExtension.h"
#include "KelNavigAdaptor.h"
#include "KelNodeExtension.h"

namespace {

// Made when the library is loaded, so that an application's own classes built on the extensions
// answer the element interfaces too.
const bool interfacesBound = [] {
  KelNodeExtension::RegisterBindings();
  KelNavigBlockAdaptor::HoldInBlocks<KelNodeExtension>();  // made in the block of the view's node
  KelLinkExtension::RegisterBindings();
  KelContainerExtension::RegisterBindings();
  return true;
}();

}  // namespace

void KelArxBindElementExtensions(const char* nodeClass, const char* linkClass, const char* containerClass) {
  (void)interfacesBound;
  if (nodeClass) KelFillDictionary::RegisterExtension(nodeClass, KelNodeExtension::MetaObject());
  if (linkClass) KelFillDictionary::RegisterExtension(linkClass, KelLinkExtension::MetaObject());
  if (containerClass) KelFillDictionary::RegisterExtension(containerClass, KelContainerExtension::MetaObject());
}
