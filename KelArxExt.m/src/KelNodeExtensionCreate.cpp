// Node creation: the graph node and link of one child instance under a father node, and whether
// the new node opens at once.
#include <memory>
#include <typeinfo>

#include "KelArxAnswersItself.h"
#include "KelArxKept.h"
#include "KelArxSwitches.h"
#include "KelErrorReport.h"
#include "KelIGraphFactory.h"
#include "KelIGraphNodeInit.h"
#include "KelINavigElement.h"
#include "KelLinkExtension.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelNodeExtension.h"
#include "KelNodeFreshChildren.h"
#include "KelNodeInstanceHold.h"
#include "KelNodeTrace.h"

namespace {

bool ShowsActivator(unsigned char activatorsVisible, KelINavigNodeCtrl::ExpansionMode mode, int childCount) {
  return activatorsVisible && (mode == KelINavigNodeCtrl::AlwaysExpandable ||
                               (mode == KelINavigNodeCtrl::ExpandableIfChildren && childCount != 0));
}

// Whether `instance` is `below` or one of its fathers.
bool IsAbove(const KelNavigInstance* instance, const KelNavigInstance* below) {
  for (const KelNavigInstance* each = below; each; each = each->GetFather())
    if (each == instance) return true;
  return false;
}

}  // namespace

void KelNodeExtension::UpdateGraphNodeState(KelIGraphNode& node, unsigned char activatorsVisible,
                                            KelINavigNodeCtrl::ExpansionMode mode, int childCount,
                                            unsigned char expanded) {
  const int expandedBit = expanded ? KelIGraphNode::Expanded : 0;
  node.SetDisplayState(ShowsActivator(activatorsVisible, mode, childCount) ? expandedBit
                                                                            : expandedBit | KelIGraphNode::ActivatorHidden);
}

void KelNodeExtension::FatherParts::Refresh() {
  KelIGraphContainer_var now = KelIGraphContainer_var::Adopt(_node->GetGraphContainer());
  if (now.get() == _container.get()) return;
  _container = std::move(now);
  _navigation = _container ? KelINavigContainer_var(_container.get()) : KelINavigContainer_var();
  _factory = _container ? KelIGraphFactory_var(_container.get()) : KelIGraphFactory_var();
}

KelNavigController* KelNodeExtension::FatherParts::Controller() const { return ControllerOf(_navigation.get()); }

void KelNodeExtension::CreateNode(FatherParts& father, KelNavigInstance* fatherInstance, KelNavigInstance* childInstance,
                                  int levels, OpenRequest& request) {
  KelNodeTrace trace(this, "KelNodeExtension::CreateNode{", "KelNodeExtension::CreateNode}", "\n");
  // The caller handed over the child's count: given back on every way out until a registration
  // keeps it, so that the child and its hold on the father do not leak.
  KelNodeInstanceHold child(childInstance, KelNodeInstanceHold::Take);
  const KelIGraphNode_var& fatherNode = father.Node();
  father.Refresh();
  KelNavigController* controller = father.Controller();
  if (fatherInstance && childInstance) childInstance->SetDepth(fatherInstance->GetDepth() - 1);
  if (!controller) return;
  // Held for the whole creation: the model's and the application's code may let them go.
  const KelBaseUnknown_var controllerHeld(controller);
  const KelIGraphContainer_var& container = father.Container();
  const KelIGraphFactory_var& factory = father.Factory();
  if (!container || !factory) return;

  KelNavigInstance* twin = controller->GetFirstTwinInstance(childInstance, KelIGraphNode::ClassName());
  const bool shared = twin && container->AcceptsSeveralFathers();
  KelIGraphNode_var node;
  KelIGraphLink_var link;
  // Until the node is in the view, a failure takes out what was made for it: the link (and the
  // node below it), or the node alone; the view's removal events unregister them.
  const auto takeOut = [&] {
    try {
      if (link)
        container->RemoveChildLink(link);
      else if (node && !shared)
        container->RemoveGraphNode(node);
    } catch (...) {
      // The first error is the one reported; a view that cannot take the node out keeps it.
    }
  };
  KelNavigInstance* instance = childInstance;
  KelNodeInstanceHold instanceHeld;  // the registered instance, across the node's update
  KelNodeExtension* created = nullptr;
  KelINavigNodeCtrl_var control;
  bool libraryNode = false;
  bool depthLeft = false;
  try {
    if (shared) {
      node = KelIGraphNode_var(controller->GetAssociatedElement(twin));
      if (node) {
        link = KelIGraphLink_var::Adopt(factory->CreateGraphLink(fatherNode, node));
        const auto activators = static_cast<unsigned char>(controller->GetActivatorsVisibility());
        KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
        if (activators)
          if (const KelINavigNodeCtrl_var nodeControl{node.get()}) nodeControl->GetExpansionMode(mode);
        UpdateGraphNodeState(*node, activators, mode, fatherNode->GetNbChildLinks(),
                             static_cast<unsigned char>(node->IsExpanded() != 0));
      }
    } else {
      node = KelIGraphNode_var::Adopt(factory->CreateGraphNode(fatherNode, childInstance, controller->GetExtensionMode()));
      if (!node) return;
      link = KelIGraphLink_var::Adopt(factory->CreateGraphLink(fatherNode, node));
    }
    if (!childInstance) KelFatalErrorSimple("pChildInst", "KelArxExt.m/src/KelNodeExtension", 1149);

    if (link) {
      // Instances between the child and its father node's instance show this link too; each such
      // registration keeps a count of its own.
      bool met = false;
      for (KelNavigInstance* above = childInstance->GetFather(); above && above != fatherInstance;
           above = above->GetFather()) {
        above->AddRef();
        controller->AddElement(above, link, 0);
        met = true;
      }
      if (!met) controller->AddElement(nullptr, link, 0);
    }

    if (twin) {
      // A twin above its new place (the model leads back to it) keeps its father: hanging it below
      // its own descendant would make a loop of counts that nothing ever gives back.
      if (!IsAbove(twin, childInstance->GetFather())) twin->SetFather(childInstance->GetFather());
      child.Reset();
      instance = twin;
    }

    if (shared) {
      if (link) KelLinkExtension::UpdateNewLink(link.get());
      return;
    }
    if (const KelIGraphNodeInit_var init{node.get()}) init->InitGraphNode(instance);
    if (twin) instance->AddRef();  // the controller keeps one count per registration
    controller->AddElement(instance, node, 0);
    child.Release();  // the registration keeps the caller's count now
    instanceHeld = KelNodeInstanceHold(instance, KelNodeInstanceHold::AddOne);

    control = KelINavigNodeCtrl_var(node.get());
    if (control) {
      KelBaseUnknown* implementation = control->GetImpl(1);
      const bool exactClass = implementation && typeid(*implementation) == typeid(KelNodeExtension);
      created = exactClass ? static_cast<KelNodeExtension*>(implementation) : dynamic_cast<KelNodeExtension*>(implementation);
      control->PutAssociatedInstance(instance);
      // The library's own node (of this very class, answering its element and control itself) is
      // updated and opened with the parts this creation holds, instead of taking them again.
      const bool ownElement = created && KelArxAnswersItself<TIEKelINavigElement<KelNodeExtension>>(created);
      libraryNode = ownElement && exactClass && KelArxAnswersItself<TIEKelINavigNodeCtrl<KelNodeExtension>>(created);
      const KelArxKept depth(controller->GetDepth(), [controller](int kept) { controller->SetDepth(kept); });
      const unsigned long removals = KelNavigController::GetRemovalCount();
      if (libraryNode) {
        request.parts = created->PartsOfNewNode(node, container, father.Navigation());
        request.parts.ownControl = true;
        // The node may be opened right after its update: the children its recount reads from
        // the model then serve the opening too, unless the instances being made are watched.
        if (!KelNodeFreshChildren::InstancesWatched()) request.parts.recounted = &request.recounted;
        created->UpdateWith(&request.parts);
      } else if (ownElement) {
        created->Update();
      } else if (const KelINavigElement_var element{node.get()}) {
        element->Update();
      }
      // The update ran the model's code, which may have taken the father, or the node, out.
      if (KelNavigController::GetRemovalCount() != removals) {
        const KelIGraphContainer_var fatherContainer = KelIGraphContainer_var::Adopt(fatherNode->GetGraphContainer());
        const KelIGraphContainer_var nodeContainer = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
        if (fatherContainer.get() != container.get() || nodeContainer.get() != container.get() ||
            !controller->GetAssociatedElement(instance))
          return takeOut();
      }
      container->AddGraphNode(nullptr, node);
      depthLeft = controller->GetDepth() != 0;
    } else {
      container->AddGraphNode(nullptr, node);
    }
  } catch (...) {
    takeOut();
    throw;
  }

  if (control) {
    int expandLevels = 0;
    bool expand = false;
    if (levels != 1 && depthLeft) {
      expand = true;
      expandLevels = levels - 1;
    } else if (controller->GetNbExpandedNodes() && !controller->GetFixDepthMode() &&
               controller->ListedExpandedNode(instance)) {
      expand = true;
      expandLevels = levels;
    }
    if (expand) {
      // Creation has just updated the new node; one of the two openings skips its UpdateElem.
      if (KelArxSwitches::CreateNodeUpdateElem() < 1)
        _noUpdateElem = 1;
      else if (created)
        created->_noUpdateElem = 1;
      if (libraryNode) {
        // Left to the caller, which opens nodes from a list rather than by recursion.
        RefreshParts(request.parts);
        request.extension = created;
        request.levels = expandLevels;
        request.link = link;
        request.held = instanceHeld.Release();
        return;
      }
      if (!OnItsOwnPath(*instance)) control->Dereference(expandLevels);
      if (created) created->_noUpdateElem = 0;
    }
  }

  if (link) KelLinkExtension::UpdateNewLink(link.get());
}
