// Node creation: the graph node and link of one child instance under a father node, and whether
// the new node opens at once; what the children of one father are made with (FatherParts), and
// the display state a node shows.
#include <memory>
#include <typeinfo>
#include <utility>

#include "KelArxAdaptorOf.h"
#include "KelArxAnswersItself.h"
#include "KelArxKept.h"
#include "KelArxSwitches.h"
#include "KelContainerExtension.h"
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
  node.SetDisplayState(
      ShowsActivator(activatorsVisible, mode, childCount) ? expandedBit : expandedBit | KelIGraphNode::ActivatorHidden);
}

void KelNodeExtension::FatherParts::Refresh() {
  // A node leaves its container only by a removal, which the count tells: until one happens,
  // the container taken last is still the father's.
  const unsigned long removals = KelNavigController::GetRemovalCount();
  if (_taken && removals == _takenAt) return;
  _taken = true;
  _takenAt = removals;
  KelIGraphContainer_var now = KelIGraphContainer_var::Adopt(_node->GetGraphContainer());
  if (now.get() != _container.get()) {
    const bool known = now && now.get() == _known.container.get();
    _container = std::move(now);
    if (known)
      _navigation = _known.navigation;
    else
      _navigation = _container ? KelINavigContainer_var(_container.get()) : KelINavigContainer_var();
    _factory = KelIGraphFactory_var();
    _controllerKept = false;
  }
  if (_container && !_factory) _factory = KelIGraphFactory_var(_container.get());
}

KelNavigController* KelNodeExtension::FatherParts::TakeController() {
  const unsigned long removals = KelNavigController::GetRemovalCount();
  const unsigned long attachments = KelContainerExtension::GetAttachmentCount();
  _controller = ControllerOf(_navigation.get());
  if (_controller != _controllerHeld.get()) _controllerHeld = KelBaseUnknown_var(_controller);
  _controllerKept = KelContainerExtension::AnswersItsController(_navigation.get());
  _controllerRemovals = removals;
  _controllerAttachments = attachments;
  return _controller;
}

// What the steps of one creation share. Its members go in the order the creation takes them, so
// that they are given back in the reverse order.
struct KelNodeExtension::NewNode {
  NewNode(FatherParts& fatherParts, KelNavigInstance* fatherOfChild, KelNavigInstance* childInstance)
      : father(fatherParts),
        fatherInstance(fatherOfChild),
        childInstance(childInstance),
        child(childInstance, KelNodeInstanceHold::Take),
        instance(childInstance) {}
  // Until the node is in the view, a failure takes out what was made for it: the link (and the
  // node below it), or the node alone; the view's removal events unregister them.
  void TakeOut() {
    try {
      if (link)
        father.Container()->RemoveChildLink(link);
      else if (node && !shared)
        father.Container()->RemoveGraphNode(node);
    } catch (...) {
      // The first error is the one reported; a view that cannot take the node out keeps it.
    }
  }

  FatherParts& father;
  KelNavigInstance* fatherInstance;
  KelNavigInstance* childInstance;
  // The caller handed over the child's count: given back on every way out until a registration
  // keeps it, so that the child and its hold on the father do not leak.
  KelNodeInstanceHold child;
  // Held by the father's parts for the whole creation: the model's and the application's code
  // may let it go.
  KelNavigController* controller = nullptr;
  KelNavigInstance* twin = nullptr;
  bool shared = false;  // the twin's node gets one more father
  KelIGraphNode_var node;
  KelIGraphLink_var link;
  KelNavigInstance* instance;        // the one the node shows: the child, or its twin
  KelNodeInstanceHold instanceHeld;  // the registered instance, across the node's update
  KelNodeExtension* created = nullptr;
  KelINavigNodeCtrl_var control;  // an application's control, called through the interface
  bool controlled = false;        // the library's node, or a control
  bool libraryNode = false;
  bool depthLeft = false;
  bool listed = false;             // found in the expanded-node memory
  unsigned long partsTakenAt = 0;  // the removal count when the new node's parts were taken
};

bool KelNodeExtension::TakeFather(NewNode& made) {
  made.father.Refresh();
  made.controller = made.father.Controller();
  if (made.fatherInstance && made.childInstance) made.childInstance->SetDepth(made.fatherInstance->GetDepth() - 1);
  if (!made.controller) return false;
  if (!made.father.Container() || !made.father.Factory()) return false;
  made.twin = made.controller->GetFirstTwinInstance(made.childInstance, KelIGraphNode::ClassName());
  made.shared = made.twin && made.father.Container()->AcceptsSeveralFathers();
  return true;
}

bool KelNodeExtension::MakeNodeAndLink(NewNode& made) {
  const KelIGraphNode_var& fatherNode = made.father.Node();
  const KelIGraphFactory_var& factory = made.father.Factory();
  KelNavigController* controller = made.controller;
  if (made.shared) {
    made.node = KelIGraphNode_var(controller->GetAssociatedElement(made.twin));
    if (!made.node) return true;
    made.link = KelIGraphLink_var::Adopt(factory->CreateGraphLink(fatherNode, made.node));
    const auto activators = static_cast<unsigned char>(controller->GetActivatorsVisibility());
    KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
    if (activators)
      if (const KelINavigNodeCtrl_var nodeControl{made.node.get()}) nodeControl->GetExpansionMode(mode);
    UpdateGraphNodeState(*made.node, activators, mode, fatherNode->GetNbChildLinks(),
                         static_cast<unsigned char>(made.node->IsExpanded() != 0));
    return true;
  }
  made.node = KelIGraphNode_var::Adopt(
      factory->CreateGraphNode(fatherNode, made.childInstance, controller->GetExtensionMode()));
  if (!made.node) return false;
  made.link = KelIGraphLink_var::Adopt(factory->CreateGraphLink(fatherNode, made.node));
  return true;
}

void KelNodeExtension::RegisterLinkAbove(NewNode& made) {
  if (!made.link) return;
  // Instances between the child and its father node's instance show this link too; each such
  // registration keeps a count of its own.
  bool met = false;
  for (KelNavigInstance* above = made.childInstance->GetFather(); above && above != made.fatherInstance;
       above = above->GetFather()) {
    above->AddRef();
    made.controller->AddInstanceLessElement(above, made.link);
    met = true;
  }
  if (!met) made.controller->AddElement(nullptr, made.link, 0);
}

void KelNodeExtension::TakeTwin(NewNode& made) {
  if (!made.twin) return;
  // A twin above its new place (the model leads back to it) keeps its father: hanging it below
  // its own descendant would make a loop of counts that nothing ever gives back.
  if (!IsAbove(made.twin, made.childInstance->GetFather())) made.twin->SetFather(made.childInstance->GetFather());
  made.child.Reset();
  made.instance = made.twin;
}

void KelNodeExtension::RegisterNode(NewNode& made) {
  KelNavigInstance* instance = made.instance;
  if (const KelIGraphNodeInit_var init{made.node.get()}) init->InitGraphNode(instance);
  if (made.twin) instance->AddRef();  // the controller keeps one count per registration
  made.controller->AddElement(instance, made.node, 0);
  made.child.Release();  // the registration keeps the caller's count now
  made.instanceHeld = KelNodeInstanceHold(instance, KelNodeInstanceHold::AddOne);
}

bool KelNodeExtension::UpdateAndShow(NewNode& made, OpenRequest& request) {
  KelNavigController* controller = made.controller;
  const KelIGraphContainer_var& container = made.father.Container();
  // The library's own node is told its instance, updated and opened with the parts this creation
  // holds, without a TIE; any other control is called through the interface.
  KelBaseUnknown* implementation = made.node->Answerer(KelINavigNodeCtrl::ClassId());
  const bool exactClass = implementation && typeid(*implementation) == typeid(KelNodeExtension);
  made.created =
      exactClass ? static_cast<KelNodeExtension*>(implementation) : dynamic_cast<KelNodeExtension*>(implementation);
  KelNodeExtension* created = made.created;
  // Of this very class (no hook overridden) and answering with its own TIEs: what the node's
  // class answers is learnt once for the father's children.
  KelBaseUnknown* main = exactClass ? created->GetImpl(0) : nullptr;
  const unsigned answers =
      main && main != created ? made.father.NodeClass().Of(main->GetMetaObject(), &KelNodeExtension::OwnAnswers) : 0;
  made.libraryNode = (answers & RunsOnHeldParts) != 0;
  // The library's node keeps its instance in its main object, taken here once for its parts too.
  KelNavigAdaptor* adaptor = made.libraryNode ? KelArxAdaptorOf(main) : nullptr;
  if (made.libraryNode) {
    if (adaptor) adaptor->SetData(made.instance);
  } else {
    made.control = KelINavigNodeCtrl_var(made.node.get());
    if (made.control) made.control->PutAssociatedInstance(made.instance);
  }
  made.controlled = made.libraryNode || made.control;
  if (!made.controlled) {
    container->AddGraphNode(nullptr, made.node);
    return true;
  }
  const KelArxKept depth(controller->GetDepth(), [controller](int kept) { controller->SetDepth(kept); });
  const unsigned long removals = KelNavigController::GetRemovalCount();
  if (made.libraryNode) {
    made.partsTakenAt = removals;
    request.parts = PartsOfNewNode(adaptor, made.node, container, made.father.Navigation(), controller);
    request.parts.ownControl = true;
    request.parts.ownModify = (answers & ModifiesItself) != 0;
    // The node may be opened right after its update: the children its recount reads from
    // the model then serve the opening too, unless the instances being made are watched.
    if (!KelNodeFreshChildren::InstancesWatched()) request.parts.recounted = &request.recounted;
    created->UpdateWith(request.parts);
  } else if (created) {
    KelArxCallAnswerer<TIEKelINavigElement<KelNodeExtension>>(*created, [](auto& element) { element.Update(); });
  } else if (const KelINavigElement_var element{made.node.get()}) {
    element->Update();
  }
  // The update ran the model's code, which may have taken the father, or the node, out.
  if (KelNavigController::GetRemovalCount() != removals) {
    const KelIGraphContainer_var fatherContainer =
        KelIGraphContainer_var::Adopt(made.father.Node()->GetGraphContainer());
    const KelIGraphContainer_var nodeContainer = KelIGraphContainer_var::Adopt(made.node->GetGraphContainer());
    if (fatherContainer.get() != container.get() || nodeContainer.get() != container.get() ||
        !controller->GetAssociatedElement(made.instance))
      return false;
  }
  container->AddGraphNode(nullptr, made.node);
  made.depthLeft = controller->GetDepth() != 0;
  return true;
}

bool KelNodeExtension::OpensAtOnce(NewNode& made, int levels, int& openLevels) {
  if (levels != 1 && made.depthLeft) {
    openLevels = levels - 1;
    return true;
  }
  KelNavigController* controller = made.controller;
  if (controller->GetNbExpandedNodes() && !controller->GetFixDepthMode() &&
      controller->ListedExpandedNode(made.instance)) {
    openLevels = levels;
    made.listed = true;
    return true;
  }
  return false;
}

bool KelNodeExtension::Open(NewNode& made, int openLevels, OpenRequest& request) {
  KelNodeExtension* created = made.created;
  // Creation has just updated the new node; one of the two openings skips its UpdateElem.
  if (KelArxSwitches::CreateNodeUpdateElem() < 1)
    _noUpdateElem = 1;
  else if (created)
    created->_noUpdateElem = 1;
  if (made.libraryNode) {
    // Left to the caller, which opens nodes from a list rather than by recursion. Until a removal,
    // the node is in the container its parts name; its controller is taken again (the father's
    // parts know it when that is their container).
    if (KelNavigController::GetRemovalCount() != made.partsTakenAt)
      RefreshParts(request.parts);
    else if (request.parts.navigation.get() == made.father.Navigation().get())
      request.parts.controller = made.father.Controller();
    else
      request.parts.controller = ControllerOf(request.parts.navigation.get());
    request.extension = created;
    request.levels = openLevels;
    request.link = std::move(made.link);  // nothing takes it out any more
    request.held = made.instanceHeld.Release();
    request.listed = made.listed;
    return true;
  }
  if (!OnItsOwnPath(*made.instance)) made.control->Dereference(openLevels);
  if (created) created->_noUpdateElem = 0;
  return false;
}

void KelNodeExtension::CreateNode(FatherParts& father, KelNavigInstance* fatherInstance,
                                  KelNavigInstance* childInstance, int levels, OpenRequest& request) {
  KelNodeTrace trace(this, "KelNodeExtension::CreateNode{", "KelNodeExtension::CreateNode}", "\n");
  NewNode made(father, fatherInstance, childInstance);
  if (!TakeFather(made)) return;
  try {
    if (!MakeNodeAndLink(made)) return;
    if (!childInstance) KelFatalErrorSimple("pChildInst", "KelArxExt.m/src/KelNodeExtension", 1149);
    RegisterLinkAbove(made);
    TakeTwin(made);
    if (made.shared) {
      if (made.link) KelLinkExtension::UpdateNewLink(made.link.get(), father.LinkClass());
      return;
    }
    RegisterNode(made);
    if (!UpdateAndShow(made, request)) return made.TakeOut();
  } catch (...) {
    made.TakeOut();
    throw;
  }
  int openLevels = 0;
  if (made.controlled && OpensAtOnce(made, levels, openLevels) && Open(made, openLevels, request)) return;
  if (made.link) KelLinkExtension::UpdateNewLink(made.link.get(), father.LinkClass());
}
