// Expand and collapse: Dereference builds the children of a node, Undereference takes them out of
// the view; the view's expand and action events toggle between the two. Opening (KelNodeOpening.h)
// opens a node and the new nodes that ask to open, from a list rather than by recursion.
#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "KelARXTrace.h"
#include "KelArxAnswersItself.h"
#include "KelErrorReport.h"
#include "KelLinkExtension.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelNodeExtension.h"
#include "KelNodeOpening.h"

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

KelListPtrKelNavigInstance* KelNodeExtension::ChildInstances(const Parts& parts, KelNavigInstance& instance) {
  if (!parts.recounted || !*parts.recounted) return instance.Dereference(parts.controller->GetNavigateIID());
  const std::unique_ptr<KelListValKelBaseUnknown_var> objects = std::move(*parts.recounted);
  if (objects->Size() == 0) return nullptr;
  // Made as Dereference makes them, without asking the model a second time.
  auto result = std::make_unique<KelListPtrKelNavigInstance>(objects->Size());
  try {
    for (int i = 1; i <= objects->Size(); ++i)
      if (const KelBaseUnknown_var& child = (*objects)[i]) result->Append(new KelNavigInstance(child, &instance));
  } catch (...) {
    for (KelNavigInstance* made : *result) made->Release();
    throw;
  }
  return result.release();
}

void KelNodeExtension::DereferenceWith(int levels, const Parts* known) {
  TraceLevels(this, "KelNodeExtension::Dereference(<=>Expand){", levels, _nb_children);
  OpenRequest request;
  request.parts = known ? *known : TakeParts();
  if (!request.parts.adaptor) return;
  KelNavigController* controller = request.parts.controller;
  if (!controller) {
    // Reported unless there is nothing to reopen anyway.
    if (levels != 0) KelSysCheckFailureSimple("controller != NULL", "KelArxExt.m/src/KelNodeExtension", 1315);
    _noUpdateElem = 0;
    return;
  }
  request.extension = this;
  request.levels = levels;
  if (request.parts.recounted) {
    request.recounted = std::move(*request.parts.recounted);
    request.parts.recounted = &request.recounted;
  }
  Opening opening(*controller);
  opening.Run(std::move(request));
}

void KelNodeExtension::Decline(OpenRequest& request, bool shown) {
  if (!request.extension) return;
  request.extension->_noUpdateElem = 0;
  KelNodeInstanceHold given(std::exchange(request.held, nullptr), KelNodeInstanceHold::Take);
  if (shown && request.link) KelLinkExtension::UpdateNewLink(request.link.get());
}

void KelNodeExtension::OpenRequested(OpenRequest& request) {
  KelNodeExtension* node = request.extension;
  if (!node) return;
  KelNavigController* controller = request.parts.controller;
  KelNavigInstance* instance = request.parts.Instance();
  // Shown, not opened: its model object leads back to itself, or nothing is left to open it.
  if (!controller || !instance || OnItsOwnPath(*instance)) return Decline(request, true);
  TraceLevels(node, "KelNodeExtension::Dereference(<=>Expand){", request.levels, node->_nb_children);
  Opening opening(*controller);
  opening.Run(std::move(request));
}

KelNodeExtension::Opening::Opening(KelNavigController& controller) : _controller(&controller) {}

KelNodeExtension::Opening::Node::Node(OpenRequest&& request, KelBaseUnknown* object)
    : extension(*request.extension),
      parts(std::move(request.parts)),
      father(parts.node, parts),
      instance(parts.Instance()),
      object(object),
      held(HeldFor(request.held, parts)),
      levels(request.levels),
      link(std::move(request.link)),
      recounted(std::move(request.recounted)),
      listed(request.listed) {
  if (parts.recounted) parts.recounted = &recounted;
}

KelNodeExtension::Opening::Node::~Node() {
  if (!children) return;
  for (KelNavigInstance* left : *children)
    if (left) left->Release();
}

KelNodeInstanceHold KelNodeExtension::Opening::HeldFor(KelNavigInstance*& handedOver, const Parts& parts) {
  if (handedOver) return KelNodeInstanceHold(std::exchange(handedOver, nullptr), KelNodeInstanceHold::Take);
  return HoldInstance(parts);
}

void KelNodeExtension::Opening::Push(OpenRequest&& request, KelBaseUnknown* object) {
  if (_open == _boxes.size()) _boxes.push_back(std::make_unique<std::optional<Node>>());
  _boxes[_open]->emplace(std::move(request), object);
  ++_open;
}

void KelNodeExtension::Opening::Run(OpenRequest&& request) {
  if (!request.extension) return;
  KelBaseUnknown* object = ObjectOf(request.parts.Instance());
  Push(std::move(request), object);
  try {
    while (_open) Step();
  } catch (...) {
    while (_open) {
      Node& node = Last();
      if (node.started) {
        try {
          ShowOpen(node);
        } catch (...) {
          // The error already on its way is the one reported.
        }
      }
      Pop();
    }
    throw;
  }
}

void KelNodeExtension::Opening::Step() {
  Node& node = Last();
  if (!node.started) return Start(node);
  if (!node.children || node.next > node.children->Size()) {
    Finish(node);
    return Pop();
  }
  KelNavigInstance* child = std::exchange((*node.children)[node.next++], nullptr);
  if (!child) return;
  OpenRequest request;
  const unsigned long removals = KelNavigController::GetRemovalCount();
  node.extension.CreateNode(node.father, node.instance, child, node.levels, request);
  // The creation ran the model's code: the node may have left its view, and what was below it.
  if (!StillShown(node.parts, node.instance, removals)) {
    Decline(request, false);
    return Pop();
  }
  if (request.extension) Open(request);
}

void KelNodeExtension::Opening::Open(OpenRequest& request) {
  // Shown, not opened again: its model object leads back to itself.
  KelBaseUnknown* object = ObjectOf(request.parts.Instance());
  if (OnPath(object)) return Decline(request, true);
  TraceLevels(request.extension, "KelNodeExtension::Dereference(<=>Expand){", request.levels,
              request.extension->_nb_children);
  if (RecountedNone(request)) return OpenChildless(request);
  Push(std::move(request), object);
  if (_pathKnown) {
    AddToPath(object);
    Last().onPath = true;
  }
}

bool KelNodeExtension::Opening::Opens(KelNodeExtension& extension, const Parts& parts, KelNavigInstance* instance,
                                      int levels, bool listed, unsigned char& activators,
                                      KelINavigNodeCtrl::ExpansionMode& mode) {
  KelNavigController* controller = parts.controller;
  if (!parts.node) instance = nullptr;
  if (!parts.adaptor || !controller || !instance ||
      (levels == 0 && (controller->GetFixDepthMode() || !controller->GetNbExpandedNodes()))) {
    if (!controller && parts.adaptor && levels != 0)
      KelSysCheckFailureSimple("controller != NULL", "KelArxExt.m/src/KelNodeExtension", 1315);
    return false;
  }
  activators = static_cast<unsigned char>(controller->GetActivatorsVisibility());
  mode = extension.ExpansionModeOfNode(parts.ownControl);
  if (mode == KelINavigNodeCtrl::NotExpandable) return false;
  // A node its creation found in the memory is not looked up again: nothing ran in between.
  return levels != 0 || listed || controller->ListedExpandedNode(instance);
}

void KelNodeExtension::Opening::Start(Node& node) {
  const Parts& parts = node.parts;
  KelNavigInstance* instance = node.instance;
  if (!Opens(node.extension, parts, instance, node.levels, node.listed, node.activators, node.mode)) return Pop();
  const unsigned long removals = KelNavigController::GetRemovalCount();
  node.children.reset(ChildInstances(parts, *instance));
  // The model's GetChildren may have taken the node out of its view.
  if (!StillShown(parts, instance, removals)) return Pop();
  node.extension._nb_children = node.children ? node.children->Size() : 0;
  node.started = true;
}

void KelNodeExtension::Opening::OpenChildless(OpenRequest& request) {
  KelNodeExtension& extension = *request.extension;
  const Parts& parts = request.parts;
  const KelNodeInstanceHold held = HeldFor(request.held, parts);
  KelNavigInstance* instance = parts.Instance();
  unsigned char activators = 0;
  KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
  if (Opens(extension, parts, instance, request.levels, request.listed, activators, mode)) {
    request.recounted.reset();  // what ChildInstances takes: no child to make
    extension._nb_children = 0;
    try {
      Close(extension, parts, instance, request.levels, activators, mode, request.link);
    } catch (...) {
      // As an opening shows each node it has started when an error passes.
      try {
        ShowOpen(extension, parts, instance, activators, mode);
      } catch (...) {
        // The error already on its way is the one reported.
      }
      extension._noUpdateElem = 0;
      throw;
    }
  }
  extension._noUpdateElem = 0;
  // Given back before the instance, as a node's place in the list gives them back.
  request.recounted.reset();
  request.link = KelIGraphLink_var();
}

void KelNodeExtension::Opening::Finish(Node& node) {
  Close(node.extension, node.parts, node.instance, node.levels, node.activators, node.mode, node.link);
}

void KelNodeExtension::Opening::Close(KelNodeExtension& extension, const Parts& parts, KelNavigInstance* instance,
                                      int levels, unsigned char activators, KelINavigNodeCtrl::ExpansionMode mode,
                                      const KelIGraphLink_var& link) {
  ShowOpen(extension, parts, instance, activators, mode);
  if (!extension._noUpdateElem) extension.CallUpdateElem(*parts.adaptor, *parts.controller, instance);
  extension._noUpdateElem = 0;
  TraceLevels(&extension, "KelNodeExtension::Dereference(<=>Expand)}", levels, extension._nb_children);
  if (link) KelLinkExtension::UpdateNewLink(link.get(), _linkClass);
}

void KelNodeExtension::Opening::ShowOpen(KelNodeExtension& extension, const Parts& parts, KelNavigInstance* instance,
                                         unsigned char activators, KelINavigNodeCtrl::ExpansionMode mode) {
  UpdateGraphNodeState(*parts.node, activators, mode, extension._nb_children, 1);
  if (extension._nb_children) parts.controller->AddExpandedNode(instance);
}

void KelNodeExtension::Opening::Pop() {
  Node& node = Last();
  node.extension._noUpdateElem = 0;
  if (node.onPath) TakeFromPath(node.object);
  _boxes[--_open]->reset();
}

bool KelNodeExtension::Opening::OnPath(KelBaseUnknown* object) {
  if (!object) return false;
  if (!_pathKnown) {
    // Gathered once, when the first creation asks to open a node, and kept from then on as nodes
    // are put on the list and taken off. The nodes being opened stand each below the one before:
    // the last one's fathers are all of them.
    std::size_t open = _open;
    for (const KelNavigInstance* each = Last().instance; each; each = each->GetFather())
      AddToPath(ObjectOnPath(each, open));
    _pathKnown = true;
    for (std::size_t opened = 0; opened < _open; ++opened) (*_boxes[opened])->onPath = true;  // counted by the walk
  }
  if (_pathInTable) return _path.count(object) != 0;
  return std::find(_nearPath.begin(), _nearPath.end(), object) != _nearPath.end();
}

void KelNodeExtension::Opening::AddToPath(KelBaseUnknown* object) {
  if (!object) return;
  if (!_pathInTable && _nearPath.size() < kNearPath) return _nearPath.push_back(object);
  if (!_pathInTable) {
    for (KelBaseUnknown* each : _nearPath) ++_path[each];
    _nearPath.clear();
    _pathInTable = true;
  }
  ++_path[object];
}

void KelNodeExtension::Opening::TakeFromPath(KelBaseUnknown* object) {
  if (!object) return;
  if (!_pathInTable) {
    // The one put last: the list takes its nodes off in the reverse order.
    const auto found = std::find(_nearPath.rbegin(), _nearPath.rend(), object);
    if (found != _nearPath.rend()) _nearPath.erase(std::next(found).base());
    return;
  }
  const auto found = _path.find(object);
  if (found != _path.end() && --found->second == 0) _path.erase(found);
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
        activators ? ExpansionModeOfNode(false) : KelINavigNodeCtrl::ExpandableIfChildren;
    UpdateGraphNodeState(node, activators, mode, childCount, 0);
    KelNavigInstance* instance = parts.Instance();
    if (childCount) controller->RemoveExpandedNode(instance);
    CallUpdateElem(*parts.adaptor, *controller, instance);
  }
  TraceChildCount(this, "KelNodeExtension::Undereference(<=>Collapse)}", _nb_children);
}

void KelNodeExtension::ProcessAfterExpand() {
  Parts parts = TakeParts();
  if (!parts.node) return;
  if (!parts.container) KEL_THROW(KelNullHandleError(KelIGraphContainer::ClassName()));
  if (!parts.controller) return;
  // Through the node's control, so that an application's own control changes the event.
  const int depth = parts.controller->GetDepth();
  const bool answered = KelArxCallAnswerer<TIEKelINavigNodeCtrl<KelNodeExtension>>(
      *this,
      [&parts, depth](KelNodeExtension& self) {
        if (parts.node->IsExpanded()) {
          self.Undereference();
        } else if (self.MayRunOnHeldParts()) {
          parts.ownControl = true;
          self.DereferenceWith(depth, &parts);  // the parts just taken, not taken again
        } else {
          self.Dereference(depth);
        }
      },
      [&parts, depth](KelINavigNodeCtrl& control) {
        if (parts.node->IsExpanded())
          control.Undereference();
        else
          control.Dereference(depth);
      });
  if (answered) parts.container->UpdateView();
}

void KelNodeExtension::ProcessAfterAction() { ProcessAfterExpand(); }
