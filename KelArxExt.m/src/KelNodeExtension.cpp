// The node extension's identity, accessors, selection, removal, text and icon refresh.
#include "KelNodeExtension.h"

#include <memory>
#include <string>

#include "KelARXTrace.h"
#include "KelINavigElement.h"
#include "KelINavigModify.h"
#include "KelNavigAdaptor.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNodeTrace.h"

KEL_IMPLEMENT_CLASS(KelNodeExtension, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "Arborix")

void KelNodeExtension::RegisterBindings() {
  KelBindTie<TIEKelINavigElement<KelNodeExtension>>();
  KelBindTie<TIEKelINavigNodeCtrl<KelNodeExtension>>();
  KelBindTie<TIEKelINavigModify<KelNodeExtension>>();
}

KelNodeExtension::~KelNodeExtension() {
  // Nothing to do for a node that left its view or whose controller is gone; and nothing may
  // escape a destructor.
  try {
    KelNavigAdaptor* adaptor = Adaptor();
    if (!adaptor) return;
    const KelIGraphNode_var node(this);
    if (!node) return;
    const KelIGraphContainer_var container = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
    KelNavigController* controller = ControllerOf(container.get());
    KelNavigInstance* instance = GetAssociatedInstance();
    // Only a registered instance is surely alive: the registration holds a count on it.
    if (!controller || !instance || !controller->GetAssociatedElement(instance)) return;
    if (KelNavigControllerPrivateData* data = KelNavigControllerPrivateData::GetPrivateDataFromController(controller))
      data->RemoveNodeFromImplOnly(instance->GetReferenceImpl());
  } catch (...) {
  }
}

KelNavigAdaptor* KelNodeExtension::Adaptor() {
  KelBaseUnknown* main = GetImpl(0);
  return main == this ? nullptr : dynamic_cast<KelNavigAdaptor*>(main);
}

KelNavigController* KelNodeExtension::ControllerOf(KelIGraphContainer* container) {
  if (!container) return nullptr;
  const KelINavigContainer_var navigation(container);
  // The controller hands itself to its container as a const pointer; the tree's operations change it.
  return navigation ? const_cast<KelNavigController*>(navigation->GetController()) : nullptr;
}

KelINavigContainer* KelNodeExtension::GetFatherContainer() {
  if (!Adaptor()) return nullptr;
  const KelIGraphNode_var node(this);
  if (!node) return nullptr;
  const KelIGraphContainer_var container = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
  if (!container) return nullptr;
  return KelINavigContainer_var(container.get()).Detach();
}

KelNavigController* KelNodeExtension::GetController() {
  if (!Adaptor()) return nullptr;
  const KelIGraphNode_var node(this);
  if (!node) return nullptr;
  const KelIGraphContainer_var container = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
  return ControllerOf(container.get());
}

KelNavigInstance* KelNodeExtension::GetAssociatedInstance() {
  KelNavigAdaptor* adaptor = Adaptor();
  return adaptor ? static_cast<KelNavigInstance*>(adaptor->GetData()) : nullptr;
}

void KelNodeExtension::PutAssociatedInstance(KelNavigInstance* instance) {
  if (KelNavigAdaptor* adaptor = Adaptor()) adaptor->SetData(instance);
}

void KelNodeExtension::SetMarked(int flag) {
  if (KelNavigAdaptor* adaptor = Adaptor()) adaptor->SetMarked(flag);
}

int KelNodeExtension::GetMarked() {
  KelNavigAdaptor* adaptor = Adaptor();
  return adaptor ? adaptor->GetMarked() : -1;
}

void KelNodeExtension::GetExpansionMode(KelINavigNodeCtrl::ExpansionMode& mode) const {
  mode = KelINavigNodeCtrl::ExpandableIfChildren;
}

KelINavigNodeCtrl::ExpansionMode KelNodeExtension::ExpansionModeOfNode() {
  KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
  if (const KelINavigNodeCtrl_var control{this}) control->GetExpansionMode(mode);
  return mode;
}

void KelNodeExtension::CallUpdateElem(KelNavigController& controller, KelNavigInstance* instance) {
  const KelINavigModify_var modify(this);
  if (!modify) return;
  const int depth = controller.GetDepth();
  const int marked = GetMarked();
  modify->UpdateElem(instance);
  SetMarked(marked);
  controller.SetDepth(depth);
}

void KelNodeExtension::UpdateElem(KelNavigInstance*) {}

HRESULT KelNodeExtension::ModifyShortHelp(KelUnicodeString&) { return S_OK; }

void KelNodeExtension::ProcessAfterSelect() {
  if (!Adaptor()) return;
  const KelIGraphNode_var node(this);
  if (!node) return;
  if (const KelINavigModify_var modify{node.get()}) modify->Select(2);
}

void KelNodeExtension::ProcessAfterExtSelect() {
  if (!Adaptor()) return;
  const KelIGraphNode_var node(this);
  if (!node) return;
  if (const KelINavigModify_var modify{node.get()}) modify->Select(1);
}

void KelNodeExtension::ProcessAfterMethod() {}

void KelNodeExtension::Select(int mode) {
  if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct()) {
    out->PrintNode(this, "KelNodeExtension::Select", " : ");
    out->Print("SelectMode=%d\n", mode);
  }
  if (!Adaptor()) return;
  if (const KelIGraphNode_var node{this}) node->Select(mode);
}

int KelNodeExtension::IsSelected() {
  if (!Adaptor()) return 0;
  const KelIGraphNode_var node(this);
  return node ? node->IsSelected() : 0;
}

void KelNodeExtension::Remove(int) {
  // The closing line is made of what the node answers before it leaves the view: the removal may
  // let the view and the controller free the node's instance.
  KelARXTrace* out = KelARXTrace::GetARXTraceOutAct();
  const std::string nodeText = out ? out->NodeText(this) : std::string();
  if (out) out->PrintNodeText("KelNodeExtension::Remove{", nodeText, "\n");
  if (Adaptor()) {
    const KelIGraphNode_var node(this);
    const KelIGraphContainer_var container = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
    if (container) container->RemoveGraphNode(node);
  }
  // Looked up again: the removal may have destroyed the last controller, and the trace with it.
  if (KelARXTrace* closing = KelARXTrace::GetARXTraceOutAct())
    closing->PrintNodeText("KelNodeExtension::Remove}", nodeText, "\n");
}

int KelNodeExtension::AddRefForSelect() {
  _selectCount = _selectCount == 1 ? 2 : 1;
  return _selectCount;
}

int KelNodeExtension::ReleaseForSelect() {
  _selectCount = _selectCount == 2 ? 1 : 0;
  return _selectCount;
}

int KelNodeExtension::UpdateText() {
  KelNodeTrace trace(this, "KelNodeExtension::UpdateText[", "KelNodeExtension::UpdateText]", "\n");
  int result = 0;
  KelNavigInstance* instance = GetAssociatedInstance();
  const KelIGraphNode_var node(this);
  if (!node || !instance) return result;
  if (KelNavigInstancePrivateData* paths = instance->GetPvtData()) paths->ResetPath();
  const KelIGraphContainer_var container = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
  KelNavigController* controller = ControllerOf(container.get());
  const int saved = GetMarked();
  SetMarked(1);
  if (controller) {
    const std::unique_ptr<KelListValKelUnicodeString> strings(instance->GetInformation(controller->GetNavigateIID()));
    if (strings) node->SetText(strings.get());
  }
  result = GetMarked();
  SetMarked(saved);
  return result;
}

int KelNodeExtension::UpdateIcon() {
  KelNodeTrace trace(this, "KelNodeExtension::UpdateIcon[", "KelNodeExtension::UpdateIcon]", "\n");
  KelNavigInstance* instance = GetAssociatedInstance();
  if (!instance) return 0;
  const KelIGraphNode_var node(this);
  if (!node) return 0;
  const KelINavigModify_var modify(node.get());
  if (!modify) return 0;
  const int saved = GetMarked();
  SetMarked(0);
  modify->UpdateElem(instance);
  const int result = GetMarked() ? 1 : 0;
  SetMarked(saved);
  return result;
}
