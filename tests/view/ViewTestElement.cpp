#include "ViewTestElement.h"

#include "KelDictionary.h"

KEL_IMPLEMENT_CLASS(ViewTestElement, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "ViewTests")

void ViewTestElement::BindTo(const char* nodeClass) {
  KelFillDictionary::Register(MetaObject(), KelINavigElement::MetaObject(),
                              &KelTieCreator<TIEKelINavigElement<ViewTestElement>, ViewTestElement>, nullptr,
                              KelBinding_Tie);
  KelFillDictionary::RegisterExtension(nodeClass, MetaObject());
}
