/*
 * Answers for one father-child connection: its two ends as counted references, the child's
 * position and a selection flag. Once the container clears the ends on removal, both come back
 * null and the position is 0.
 */
#include "KelQtTreeGraphLink.h"

#include "KelDictionary.h"
#include "KelQtTreeGraphNode.h"
#include "KelQtTreeNotifications.h"

KEL_IMPLEMENT_CLASS(KelQtTreeGraphLink, KelIGraphLink, KelTypeOfClass_DataExtension, "KelNull", "ArborixQtTree")

namespace {
KelBaseUnknown* ComponentWithReference(KelQtTreeGraphNode* node) {
  if (!node) return nullptr;
  KelBaseUnknown* component = node->GetImpl(0);
  component->AddRef();
  return component;
}
}  // namespace

void KelQtTreeGraphLink::RegisterBindings() {
  KelBindSelf<KelQtTreeGraphLink, KelIGraphLink>();
  KelBindTie<TIEKelQtTreeElementEvents<KelQtTreeGraphLink>>();
}

KelBaseUnknown* KelQtTreeGraphLink::GetFatherNode() { return ComponentWithReference(_father); }

KelBaseUnknown* KelQtTreeGraphLink::GetChildNode() { return ComponentWithReference(_child); }

// Rows count from 0 and positions from 1, so row 0 gives 1.
int KelQtTreeGraphLink::GetPositionInFather() { return _child && _father ? _child->Row() + 1 : 0; }

void KelQtTreeGraphLink::Select(int mode) { _selected = mode != 0; }

int KelQtTreeGraphLink::IsSelected() { return _selected ? 1 : 0; }
