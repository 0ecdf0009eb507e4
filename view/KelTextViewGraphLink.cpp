/*
 * Answers the link interface from plain pointers to the two end nodes. Both end queries share one
 * helper, which hands out the node's component with a reference the caller must release. Selection
 * is one flag bit, journalled only while the father still leads to a container whose journal is
 * on.
 */
#include "KelTextViewGraphLink.h"

#include <string>

#include "KelDictionary.h"
#include "KelNavigAdaptor.h"
#include "KelTextViewElementEvents.h"
#include "KelTextViewGraphContainer.h"
#include "KelTextViewGraphNode.h"

KEL_IMPLEMENT_CLASS(KelTextViewGraphLink, KelIGraphLink, KelTypeOfClass_DataExtension, "KelNull", "ArborixTextView")

namespace {
// A null node, as on a detached link, gives null. The component itself is used untested, so a node
// passed here must still have one.
KelBaseUnknown* ComponentWithReference(KelTextViewGraphNode* node) {
  if (!node) return nullptr;
  KelBaseUnknown* component = node->GetImpl(0);
  component->AddRef();
  return component;
}
}  // namespace

void KelTextViewGraphLink::RegisterBindings() {
  KelNavigBlockAdaptor::HoldInBlocks<KelTextViewGraphLink>();  // made in its component's block
  KelBindSelf<KelTextViewGraphLink, KelIGraphLink>();
  KelBindTie<TIEKelTextViewElementEvents<KelTextViewGraphLink>>();
}

KelBaseUnknown* KelTextViewGraphLink::GetFatherNode() { return ComponentWithReference(_father); }

KelBaseUnknown* KelTextViewGraphLink::GetChildNode() { return ComponentWithReference(_child); }

int KelTextViewGraphLink::GetPositionInFather() {
  if (_father) _father->_children.Links();  // a slot is the position once the holes are closed
  return static_cast<int>(_position);
}

void KelTextViewGraphLink::Select(int mode) {
  Set(Selected, mode != 0);
  KelTextViewGraphContainer* container = _father ? _father->GetContainer() : nullptr;
  if (container && container->Journal().IsOn())
    container->Journal().Add("Select(" + KelTextViewJournal::LinkName(_number) + ", " + std::to_string(mode) + ")");
}

int KelTextViewGraphLink::IsSelected() { return Has(Selected) ? 1 : 0; }
