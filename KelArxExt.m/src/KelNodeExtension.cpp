// The node extension's identity and destruction, the parts its operations take and the checks
// that the node is still shown, its accessors, the calls of its hooks, selection, removal, and
// the text and icon refresh.
#include "KelNodeExtension.h"

#include <memory>
#include <string>
#include <typeinfo>

#include "KelARXTrace.h"
#include "KelArxAdaptorOf.h"
#include "KelArxAnswersItself.h"
#include "KelArxKept.h"
#include "KelINavigElement.h"
#include "KelINavigModify.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNodeInstanceHold.h"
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
    // A tree torn down after its controllers has none left to ask: nothing to look up.
    const KelListPtrKelBaseUnknown* live = KelNavigController::GetControllerList();
    if (!live || live->Size() == 0) return;
    // A node taken out of its view has had its instance unregistered already: when no live
    // controller registers it, nothing is left to undo and the view is not asked.
    KelNavigAdaptor* adaptor = Adaptor();
    KelNavigInstance* held = adaptor ? static_cast<KelNavigInstance*>(adaptor->GetData()) : nullptr;
    if (!held || !RegisteredByLiveController(*live, held)) return;
    const Parts parts = TakeParts();
    KelNavigInstance* instance = parts.Instance();
    // Only a registered instance is surely alive: the registration holds a count on it.
    if (!parts.controller || !instance || !parts.controller->GetAssociatedElement(instance)) return;
    if (KelNavigControllerPrivateData* data =
            KelNavigControllerPrivateData::GetPrivateDataFromController(parts.controller))
      data->RemoveNodeFromImplOnly(instance->GetReferenceImpl());
  } catch (...) {
  }
}

bool KelNodeExtension::RegisteredByLiveController(const KelListPtrKelBaseUnknown& live, KelNavigInstance* instance) {
  // The instance is only a key here: it is not counted and may be gone.
  for (int position = 1; position <= live.Size(); ++position)
    if (static_cast<KelNavigController*>(live[position])->GetAssociatedElement(instance)) return true;
  return false;
}

KelNodeExtension::Parts KelNodeExtension::TakeParts() {
  Parts parts;
  parts.adaptor = Adaptor();
  if (!parts.adaptor) return parts;
  parts.node = KelIGraphNode_var(this);
  if (!parts.node) return parts;
  parts.container = KelIGraphContainer_var::Adopt(parts.node->GetGraphContainer());
  if (!parts.container) return parts;
  parts.navigation = KelINavigContainer_var(parts.container.get());
  parts.controller = ControllerOf(parts.navigation.get());
  return parts;
}

KelNodeExtension::Parts KelNodeExtension::PartsOfNewNode(KelNavigAdaptor* adaptor, const KelIGraphNode_var& node,
                                                         const KelIGraphContainer_var& fatherContainer,
                                                         const KelINavigContainer_var& fatherNavigation,
                                                         KelNavigController* fatherController) {
  Parts parts;
  parts.adaptor = adaptor;
  if (!parts.adaptor) return parts;
  parts.node = node;
  parts.container = fatherContainer;
  parts.navigation = fatherNavigation;
  // Only the view's code ran since the father's controller was taken: in the father's
  // container, the node has that controller.
  if (KelIGraphContainer_var::Adopt(node->GetGraphContainer()).get() == fatherContainer.get())
    parts.controller = fatherController;
  else
    RefreshParts(parts);
  return parts;
}

void KelNodeExtension::RefreshParts(Parts& parts) {
  if (!parts.node) return;
  KelIGraphContainer_var now = KelIGraphContainer_var::Adopt(parts.node->GetGraphContainer());
  if (now.get() != parts.container.get()) {
    parts.container = std::move(now);
    parts.navigation = parts.container ? KelINavigContainer_var(parts.container.get()) : KelINavigContainer_var();
  }
  parts.controller = ControllerOf(parts.navigation.get());
}

bool KelNodeExtension::StillShownAfterRemovals(const Parts& parts, KelNavigInstance* instance) {
  const KelIGraphContainer_var now = KelIGraphContainer_var::Adopt(parts.node->GetGraphContainer());
  if (now.get() != parts.container.get()) return false;
  return !parts.controller || parts.controller->GetAssociatedElement(instance);
}

KelNodeInstanceHold KelNodeExtension::HoldInstance(const Parts& parts) {
  // Only a registered instance is surely alive: the registration holds a count on it.
  KelNavigInstance* instance = parts.Instance();
  if (!instance || !parts.controller || !parts.controller->GetAssociatedElement(instance)) return {};
  return KelNodeInstanceHold(instance, KelNodeInstanceHold::AddOne);
}

bool KelNodeExtension::OnItsOwnPath(const KelNavigInstance& instance) {
  KelBaseUnknown* object = instance.GetReferenceImpl();
  if (!object) return false;
  for (const KelNavigInstance* above = instance.GetFather(); above; above = above->GetFather())
    if (above->GetReferenceImpl() == object) return true;
  return false;
}

unsigned KelNodeExtension::OwnAnswers(KelMetaClass* mainClass) {
  const KelMetaClass* own = MetaObject();
  unsigned answers = 0;
  if (KelArxClassAnswersWith<TIEKelINavigElement<KelNodeExtension>>(mainClass, own) &&
      KelArxClassAnswersWith<TIEKelINavigNodeCtrl<KelNodeExtension>>(mainClass, own))
    answers |= RunsOnHeldParts;
  if (KelArxClassAnswersWith<TIEKelINavigModify<KelNodeExtension>>(mainClass, own)) answers |= ModifiesItself;
  return answers;
}

bool KelNodeExtension::MayRunOnHeldParts() {
  return typeid(*this) == typeid(KelNodeExtension) &&
         KelArxAnswersItself<TIEKelINavigElement<KelNodeExtension>>(this) &&
         KelArxAnswersItself<TIEKelINavigNodeCtrl<KelNodeExtension>>(this);
}

KelNavigAdaptor* KelNodeExtension::Adaptor() {
  KelBaseUnknown* main = GetImpl(0);
  return main == this ? nullptr : KelArxAdaptorOf(main);
}

KelNavigController* KelNodeExtension::ControllerOf(KelINavigContainer* navigation) {
  // The controller hands itself to its container as a const pointer; the tree's operations change it.
  return navigation ? const_cast<KelNavigController*>(navigation->GetController()) : nullptr;
}

KelINavigContainer* KelNodeExtension::GetFatherContainer() {
  Parts parts = TakeParts();
  return parts.navigation.Detach();
}

KelNavigController* KelNodeExtension::GetController() { return TakeParts().controller; }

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

KelINavigNodeCtrl::ExpansionMode KelNodeExtension::ExpansionModeOfNode(bool ownControl) {
  KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
  if (ownControl)
    KelNodeExtension::GetExpansionMode(mode);  // of this very class
  else
    KelArxCallAnswerer<TIEKelINavigNodeCtrl<KelNodeExtension>>(
        *this, [&mode](auto& control) { control.GetExpansionMode(mode); });
  return mode;
}

void KelNodeExtension::ModifyUpdateElem(KelNavigInstance* instance) {
  KelArxCallAnswerer<TIEKelINavigModify<KelNodeExtension>>(*this,
                                                           [instance](auto& modify) { modify.UpdateElem(instance); });
}

void KelNodeExtension::ModifySelect(int mode) {
  KelArxCallAnswerer<TIEKelINavigModify<KelNodeExtension>>(*this, [mode](auto& modify) { modify.Select(mode); });
}

void KelNodeExtension::CallUpdateElem(KelNavigAdaptor& adaptor, KelNavigController& controller,
                                      KelNavigInstance* instance) {
  const KelArxKept depth(controller.GetDepth(), [&controller](int kept) { controller.SetDepth(kept); });
  const KelArxKept marked(adaptor.GetMarked(), [&adaptor](int kept) { adaptor.SetMarked(kept); });
  ModifyUpdateElem(instance);
}

void KelNodeExtension::UpdateElem(KelNavigInstance*) {}

HRESULT KelNodeExtension::ModifyShortHelp(KelUnicodeString&) { return S_OK; }

void KelNodeExtension::ProcessAfterSelect() {
  if (Adaptor() && KelIGraphNode_var(this)) ModifySelect(2);
}

void KelNodeExtension::ProcessAfterExtSelect() {
  if (Adaptor() && KelIGraphNode_var(this)) ModifySelect(1);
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

int KelNodeExtension::UpdateText() { return UpdateText(TakeParts()); }

int KelNodeExtension::UpdateText(const Parts& parts) {
  KelNodeTrace trace(this, "KelNodeExtension::UpdateText[", "KelNodeExtension::UpdateText]", "\n");
  KelNavigInstance* instance = parts.Instance();
  if (!parts.node || !instance) return 0;
  if (KelNavigInstancePrivateData* paths = instance->GetPvtData()) paths->ResetPath();
  KelNavigAdaptor* adaptor = parts.adaptor;
  const KelArxKept marked(adaptor->GetMarked(), [adaptor](int kept) { adaptor->SetMarked(kept); });
  adaptor->SetMarked(1);
  if (parts.controller) {
    const std::unique_ptr<KelListValKelUnicodeString> strings(
        instance->GetInformation(parts.controller->GetNavigateIID()));
    if (strings) parts.node->SetText(strings.get());
  }
  return adaptor->GetMarked();  // read before the flag is put back
}

int KelNodeExtension::UpdateIcon() { return UpdateIcon(TakeParts()); }

int KelNodeExtension::UpdateIcon(const Parts& parts) {
  KelNodeTrace trace(this, "KelNodeExtension::UpdateIcon[", "KelNodeExtension::UpdateIcon]", "\n");
  KelNavigInstance* instance = parts.Instance();
  if (!instance || !parts.node) return 0;
  // The library's own hook changes no icon: nothing to call.
  if (parts.ownModify) return 0;
  KelNavigAdaptor* adaptor = parts.adaptor;
  const KelArxKept marked(adaptor->GetMarked(), [adaptor](int kept) { adaptor->SetMarked(kept); });
  adaptor->SetMarked(0);  // the hook marks the node when it changed its icon
  KelArxCallAnswerer<TIEKelINavigModify<KelNodeExtension>>(
      *this, [instance](KelNodeExtension& self) { self.UpdateElem(instance); },
      [&parts, instance](KelINavigModify& modify) {
        if (parts.recounted) parts.recounted->reset();  // the hook may change the model
        modify.UpdateElem(instance);
      });
  return adaptor->GetMarked() ? 1 : 0;  // read before the flag is put back
}
