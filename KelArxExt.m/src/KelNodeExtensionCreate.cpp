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
                                  int levels) {
  KelNodeTrace trace(this, "KelNodeExtension::CreateNode{", "KelNodeExtension::CreateNode}", "\n");
  const KelIGraphNode_var& fatherNode = father.Node();
  father.Refresh();
  KelNavigController* controller = father.Controller();
  if (fatherInstance && childInstance) childInstance->SetDepth(fatherInstance->GetDepth() - 1);
  // The caller handed over the child's count; a creation that cannot start gives it back, so
  // that the child and its hold on the father do not leak.
  const auto giveBack = [childInstance] {
    if (childInstance) childInstance->Release();
  };
  if (!controller) return giveBack();
  // Held by `father` for the whole creation, whatever the father's container becomes meanwhile.
  const KelIGraphContainer_var& container = father.Container();
  const KelIGraphFactory_var& factory = father.Factory();
  if (!container || !factory) return giveBack();

  KelNavigInstance* twin = controller->GetFirstTwinInstance(childInstance, KelIGraphNode::ClassName());
  const bool shared = twin && container->AcceptsSeveralFathers();
  KelIGraphNode_var node;
  KelIGraphLink_var link;
  if (shared) {
    node = KelIGraphNode_var(controller->GetAssociatedElement(twin));
    if (node) {
      link = KelIGraphLink_var::Adopt(factory->CreateGraphLink(fatherNode, node));
      const auto activators = static_cast<unsigned char>(controller->GetActivatorsVisibility());
      KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
      if (activators)
        if (const KelINavigNodeCtrl_var control{node.get()}) control->GetExpansionMode(mode);
      UpdateGraphNodeState(*node, activators, mode, fatherNode->GetNbChildLinks(),
                           static_cast<unsigned char>(node->IsExpanded() != 0));
    }
  } else {
    node = KelIGraphNode_var::Adopt(factory->CreateGraphNode(fatherNode, childInstance, controller->GetExtensionMode()));
    if (!node) return giveBack();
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

  KelNavigInstance* instance = childInstance;
  if (twin) {
    // A twin above its new place (the model leads back to it) keeps its father: hanging it below
    // its own descendant would make a loop of counts that nothing ever gives back.
    if (!IsAbove(twin, childInstance->GetFather())) twin->SetFather(childInstance->GetFather());
    childInstance->Release();
    instance = twin;
  }

  if (!shared) {
    if (const KelIGraphNodeInit_var init{node.get()}) init->InitGraphNode(instance);
    if (twin) instance->AddRef();  // the controller keeps one count per registration
    controller->AddElement(instance, node, 0);

    if (const KelINavigNodeCtrl_var control{node.get()}) {
      KelBaseUnknown* implementation = control->GetImpl(1);
      const bool exactClass = implementation && typeid(*implementation) == typeid(KelNodeExtension);
      auto* created = exactClass ? static_cast<KelNodeExtension*>(implementation)
                                 : dynamic_cast<KelNodeExtension*>(implementation);
      control->PutAssociatedInstance(instance);
      // The library's own node (of this very class, answering its element and control itself) is
      // updated and expanded with the parts this creation holds, instead of taking them again.
      const bool ownElement = created && KelArxAnswersItself<TIEKelINavigElement<KelNodeExtension>>(created);
      const bool libraryNode = ownElement && exactClass &&
                               KelArxAnswersItself<TIEKelINavigNodeCtrl<KelNodeExtension>>(created);
      Parts createdParts;
      std::unique_ptr<KelListValKelBaseUnknown_var> recounted;
      bool depthLeft = false;
      {
        const KelArxKept depth(controller->GetDepth(), [controller](int kept) { controller->SetDepth(kept); });
        if (libraryNode) {
          createdParts = created->PartsOfNewNode(node, container, father.Navigation());
          createdParts.ownControl = true;
          // The node may be expanded right after its update: the children its recount reads from
          // the model then serve the expansion too, unless the instances being made are watched.
          if (!KelNodeFreshChildren::InstancesWatched()) createdParts.recounted = &recounted;
          created->UpdateWith(&createdParts);
        } else if (ownElement) {
          created->Update();
        } else if (const KelINavigElement_var element{node.get()}) {
          element->Update();
        }
        container->AddGraphNode(nullptr, node);
        depthLeft = controller->GetDepth() != 0;
      }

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
        // Creation has just updated the new node; one of the two expansions skips its UpdateElem.
        if (KelArxSwitches::CreateNodeUpdateElem() < 1)
          _noUpdateElem = 1;
        else if (created)
          created->_noUpdateElem = 1;
        if (libraryNode) {
          RefreshParts(createdParts);
          created->DereferenceWith(expandLevels, &createdParts);
        } else {
          control->Dereference(expandLevels);
        }
      }
    }
  }

  if (link) KelLinkExtension::UpdateNewLink(link.get());
}
