/*
 * Registers the test element's class and binds it to a node class through a KelINavigElement tie.
 */
#include "ViewTestElement.h"

#include "KelDictionary.h"

KEL_IMPLEMENT_CLASS(ViewTestElement, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "ViewTests")

void ViewTestElement::BindTo(const char* nodeClass) {
  KelBindTie<TIEKelINavigElement<ViewTestElement>>();
  KelFillDictionary::RegisterExtension(nodeClass, MetaObject());
}
