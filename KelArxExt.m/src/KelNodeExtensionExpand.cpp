// Expand and collapse: Dereference builds the children of a node, Undereference takes them out of
// the view; the view's expand and action events toggle between the two.
#include <memory>

#include "KelARXTrace.h"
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

void KelNodeExtension::Dereference(int levels) {
  TraceLevels(this, "KelNodeExtension::Dereference(<=>Expand){", levels, _nb_children);
  if (!Adaptor()) return;
  KelNavigController* controller = GetController();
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
  const KelIGraphNode_var node(this);
  KelNavigInstance* instance = node ? GetAssociatedInstance() : nullptr;
  if (instance) {
    if (levels == 0 && !controller->ListedExpandedNode(instance)) {
      _noUpdateElem = 0;
      return;
    }
    const std::unique_ptr<KelListPtrKelNavigInstance> children(instance->Dereference(controller->GetNavigateIID()));
    _nb_children = children ? children->Size() : 0;
    // Each child's count passes to CreateNode.
    for (int position = 1; children && position <= children->Size(); ++position)
      if (KelNavigInstance* child = (*children)[position]) CreateNode(node, instance, child, levels);
    UpdateGraphNodeState(*node, static_cast<unsigned char>(activators), mode, _nb_children, 1);
    if (_nb_children) controller->AddExpandedNode(instance);
    if (!_noUpdateElem) CallUpdateElem(*controller, instance);
    _noUpdateElem = 0;
  }
  TraceLevels(this, "KelNodeExtension::Dereference(<=>Expand)}", levels, _nb_children);
}

void KelNodeExtension::Undereference() {
  TraceChildCount(this, "KelNodeExtension::Undereference(<=>Collapse){", _nb_children);
  const KelIGraphNode_var node(Adaptor() ? KelIGraphNode_var(this) : KelIGraphNode_var());
  const KelIGraphContainer_var container =
      node ? KelIGraphContainer_var::Adopt(node->GetGraphContainer()) : KelIGraphContainer_var();
  KelNavigController* controller = ControllerOf(container.get());
  if (controller) {
    int childCount = _nb_children;
    if (node->IsExpanded()) {
      childCount = node->GetNbChildLinks();
      if (childCount) container->RemoveChildLinks(node);
    }
    const auto activators = static_cast<unsigned char>(controller->GetActivatorsVisibility());
    const KelINavigNodeCtrl::ExpansionMode mode =
        activators ? ExpansionModeOfNode() : KelINavigNodeCtrl::ExpandableIfChildren;
    UpdateGraphNodeState(*node, activators, mode, childCount, 0);
    KelNavigInstance* instance = GetAssociatedInstance();
    if (childCount) controller->RemoveExpandedNode(instance);
    CallUpdateElem(*controller, instance);
  }
  TraceChildCount(this, "KelNodeExtension::Undereference(<=>Collapse)}", _nb_children);
}

void KelNodeExtension::ProcessAfterExpand() {
  if (!Adaptor()) return;
  const KelIGraphNode_var node(this);
  if (!node) return;
  const KelIGraphContainer_var container = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
  if (!container) KEL_THROW(KelNullHandleError(KelIGraphContainer::ClassName()));
  KelNavigController* controller = ControllerOf(container.get());
  const KelINavigNodeCtrl_var control(this);
  if (!controller || !control) return;
  if (node->IsExpanded())
    control->Undereference();
  else
    control->Dereference(controller->GetDepth());
  container->UpdateView();
}

void KelNodeExtension::ProcessAfterAction() { ProcessAfterExpand(); }
