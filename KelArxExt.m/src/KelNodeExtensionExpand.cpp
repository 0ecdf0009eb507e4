// Expand and collapse: Dereference builds the children of a node, Undereference takes them out of
// the view; the view's expand and action events toggle between the two.
#include <memory>

#include "KelARXTrace.h"
#include "KelArxAnswersItself.h"
#include "KelErrorReport.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelNodeExtension.h"

namespace {

void TraceLevels(KelNodeExtension* node, const char* head, int levels, int childCount) {
  if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct()) {
    out->PrintNode(node, head, " ");
    out->Print(" depth=%d, _nb_children=%d\n", levels, childCount);
  }
}

void TraceChildCount(KelNodeExtension* node, const char* head, int childCount) {
  if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct()) {
    out->PrintNode(node, head, " ");
    out->Print(" _nb_children=%d\n", childCount);
  }
}

}  // namespace

void KelNodeExtension::Dereference(int levels) { DereferenceWith(levels, nullptr); }

void KelNodeExtension::DereferenceWith(int levels, const Parts* known) {
  TraceLevels(this, "KelNodeExtension::Dereference(<=>Expand){", levels, _nb_children);
  Parts taken;
  if (!known) taken = TakeParts();
  const Parts& parts = known ? *known : taken;
  if (!parts.adaptor) return;
  KelNavigController* controller = parts.controller;
  if (levels == 0 && (!controller || controller->GetFixDepthMode() || !controller->GetNbExpandedNodes())) {
    _noUpdateElem = 0;
    return;
  }
  if (!controller) {
    KelSysCheckFailureSimple("controller != NULL", "KelArxExt.m/src/KelNodeExtension", 1315);
    _noUpdateElem = 0;
    return;
  }
  const int activators = controller->GetActivatorsVisibility();
  const KelINavigNodeCtrl::ExpansionMode mode = ExpansionModeOfNode();
  if (mode == KelINavigNodeCtrl::NotExpandable) {
    _noUpdateElem = 0;
    return;
  }
  KelNavigInstance* instance = parts.node ? parts.Instance() : nullptr;
  if (instance) {
    if (levels == 0 && !controller->ListedExpandedNode(instance)) {
      _noUpdateElem = 0;
      return;
    }
    const std::unique_ptr<KelListPtrKelNavigInstance> children(instance->Dereference(controller->GetNavigateIID()));
    _nb_children = children ? children->Size() : 0;
    // Each child's count passes to CreateNode.
    FatherParts father(parts.node);
    for (int position = 1; children && position <= children->Size(); ++position)
      if (KelNavigInstance* child = (*children)[position]) CreateNode(father, instance, child, levels);
    UpdateGraphNodeState(*parts.node, static_cast<unsigned char>(activators), mode, _nb_children, 1);
    if (_nb_children) controller->AddExpandedNode(instance);
    if (!_noUpdateElem) CallUpdateElem(*parts.adaptor, *controller, instance);
    _noUpdateElem = 0;
  }
  TraceLevels(this, "KelNodeExtension::Dereference(<=>Expand)}", levels, _nb_children);
}

void KelNodeExtension::Undereference() {
  TraceChildCount(this, "KelNodeExtension::Undereference(<=>Collapse){", _nb_children);
  const Parts parts = TakeParts();
  if (KelNavigController* controller = parts.controller) {
    KelIGraphNode& node = *parts.node;
    int childCount = _nb_children;
    if (node.IsExpanded()) {
      childCount = node.GetNbChildLinks();
      if (childCount) parts.container->RemoveChildLinks(parts.node);
    }
    const auto activators = static_cast<unsigned char>(controller->GetActivatorsVisibility());
    const KelINavigNodeCtrl::ExpansionMode mode =
        activators ? ExpansionModeOfNode() : KelINavigNodeCtrl::ExpandableIfChildren;
    UpdateGraphNodeState(node, activators, mode, childCount, 0);
    KelNavigInstance* instance = parts.Instance();
    if (childCount) controller->RemoveExpandedNode(instance);
    CallUpdateElem(*parts.adaptor, *controller, instance);
  }
  TraceChildCount(this, "KelNodeExtension::Undereference(<=>Collapse)}", _nb_children);
}

void KelNodeExtension::ProcessAfterExpand() {
  const Parts parts = TakeParts();
  if (!parts.node) return;
  if (!parts.container) KEL_THROW(KelNullHandleError(KelIGraphContainer::ClassName()));
  if (!parts.controller) return;
  // Through the node's control, so that an application's own control changes the event.
  const bool own = KelArxAnswersItself<TIEKelINavigNodeCtrl<KelNodeExtension>>(this);
  const KelINavigNodeCtrl_var control = own ? KelINavigNodeCtrl_var() : KelINavigNodeCtrl_var(this);
  if (!own && !control) return;
  const bool expanded = parts.node->IsExpanded() != 0;
  if (own && expanded)
    Undereference();
  else if (own)
    Dereference(parts.controller->GetDepth());
  else if (expanded)
    control->Undereference();
  else
    control->Dereference(parts.controller->GetDepth());
  parts.container->UpdateView();
}

void KelNodeExtension::ProcessAfterAction() { ProcessAfterExpand(); }
