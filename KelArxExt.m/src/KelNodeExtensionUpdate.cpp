// The node update: Update refreshes text, children and icon in turn (the text and icon refresh
// are in KelNodeExtension.cpp), stopping when the node leaves its view. The children update
// brings a node's child links in step with its model object without rebuilding the children that
// stay: old children are matched with the model's by the identity of their model objects (in
// order while they agree, then with at most one table look-up per child), the gone ones are
// removed, the new ones created, and the links reordered with one call.
#include <algorithm>
#include <memory>
#include <vector>

#include "KelARXTrace.h"
#include "KelArxTracesStream.h"
#include "KelErrorReport.h"
#include "KelINavigElement.h"
#include "KelINavigateObject2.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNodeChildMatching.h"
#include "KelNodeExtension.h"
#include "KelNodeFreshChildren.h"
#include "KelNodeInstanceHold.h"
#include "KelNodeReorderTable.h"
#include "KelNodeShownInstance.h"
#include "KelNodeTrace.h"

namespace {

// Whether the instance's model object is `object`: the same handle, or one on the same implementation.
bool ShowsObject(const KelNavigInstance& instance, KelBaseUnknown* object) {
  KelBaseUnknown* reference = instance.GetReference().get();
  return reference && (reference == object || reference->GetImpl(0) == object->GetImpl(0));
}

// How many of the node's first `most` links show the fresh children in the model's order, told
// from the library's own nodes by the model objects' handles alone. The child nodes are borrowed
// from the view a few at a time: nothing between reading and using them runs code outside the
// library and its runtime (no query, no count), so the node's links cannot change meanwhile. It
// stops at the first link it cannot tell so; the caller goes on from there, holding what it reads.
int ShownInPlaceByLibraryNodes(KelIGraphNode& node, KelNodeShownInstance& shown, const KelNodeFreshChildren& fresh,
                               int most) {
  constexpr int kBorrowed = 64;
  KelBaseUnknown* childNodes[kBorrowed];
  int matched = 0;
  while (matched < most) {
    const int asked = std::min(kBorrowed, most - matched);
    // The view is asked for `asked` at most; a count above that is not read past the buffer.
    const int read = std::min(asked, node.GetChildNodes(matched + 1, asked, childNodes));
    for (int k = 0; k < read; ++k) {
      const KelNavigInstance* instance = shown.OfLibraryNode(childNodes[k]);
      const KelBaseUnknown* reference = instance ? instance->GetReference().get() : nullptr;
      if (!reference || reference != fresh.Object(matched + 1)) return matched;
      ++matched;
    }
    if (read < asked) break;
  }
  return matched;
}

void TraceRemoved(KelIGraphLink* link) {
  const KelINavigElement_var element(link);
  KelNavigInstance* instance = element ? element->GetAssociatedInstance() : nullptr;
  KelArxTracesHold hold;
  KelArxTracesLine() << "UpdateChildren Node Removed :" << static_cast<const void*>(link) << " "
                     << KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 1, nullptr)
                     << " id=" << (instance ? static_cast<int>(instance->GetId()) : -1);
}

void TraceCreated(KelNavigInstance* instance) {
  KelArxTracesHold hold;
  KelArxTracesLine() << "UpdateChildren Node Created : Ref"
                     << static_cast<const void*>(instance ? instance->GetReference().get() : nullptr) << " "
                     << KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 1, nullptr)
                     << " id=" << (instance ? static_cast<int>(instance->GetId()) : -1);
}

}  // namespace

void KelNodeExtension::Update() {
  const Parts parts = TakeParts();
  // Held across the model's reads, which may take the node out of its view (and the controller
  // give its instance back) or let the application drop the controller. A creation that hands
  // its parts over holds them itself.
  const KelNodeInstanceHold held = parts.node ? HoldInstance(parts) : KelNodeInstanceHold();
  const KelBaseUnknown_var controllerHeld(parts.node ? parts.controller : nullptr);
  UpdateWith(parts);
}

void KelNodeExtension::UpdateWith(const Parts& parts) {
  KelNodeTrace trace(this, "KelNodeExtension::Update{", "KelNodeExtension::Update}", "\n");
  if (!parts.node) return;
  KelNavigInstance* instance = parts.Instance();
  const unsigned long removals = KelNavigController::GetRemovalCount();
  // The model object's navigation interface, asked once for the text and the recount.
  const KelINavigateObject_var navigate = instance && parts.controller
                                              ? KelNavigInstancePrivateData::GetKelINavigateObject(
                                                    instance->GetReference().get(), parts.controller->GetNavigateIID())
                                              : KelINavigateObject_var();
  const int text = UpdateText(parts, navigate.get());
  if (!StillShown(parts, instance, removals)) return;
  const int children = UpdateChildren(parts, navigate.get());
  if (!StillShown(parts, instance, removals)) return;
  // The library's own hook changes no icon: unless trace lines are to be written, nothing is called.
  const int icon = parts.ownModify && !KelARXTrace::GetARXTraceOutAct() ? 0 : UpdateIcon(parts);
  if (parts.navigation) parts.navigation->SetMarked(text || children || icon ? 1 : 0);
}

int KelNodeExtension::UpdateChildren() {
  const Parts parts = TakeParts();
  const KelNodeInstanceHold held = HoldInstance(parts);
  const KelBaseUnknown_var controllerHeld(parts.controller);
  return UpdateChildren(parts);
}

int KelNodeExtension::UpdateChildren(const Parts& parts, KelINavigateObject* navigate) {
  KelNodeTrace trace(this, "KelNodeExtension::UpdateChildren[", "KelNodeExtension::UpdateChildren]", "\n");
  KelNavigInstance* instance = parts.Instance();
  if (!parts.node || !instance || !parts.controller || !parts.container) {
    trace.Cancel();
    return 0;
  }
  return parts.node->IsExpanded() ? UpdateExpandedChildren(parts, instance) : UpdateCollapsedChildren(parts, navigate);
}

int KelNodeExtension::UpdateCollapsedChildren(const Parts& parts, KelINavigateObject* held) {
  KelNavigController& controller = *parts.controller;
  KelNavigInstance* instance = parts.Instance();
  const auto activators = static_cast<unsigned char>(controller.GetActivatorsVisibility());
  KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
  if (controller.GetDereferenceMode() && activators) {
    mode = ExpansionModeOfNode(parts.ownControl);
    if (mode == KelINavigNodeCtrl::ExpandableIfChildren) {
      const KelBaseUnknown_var& reference = instance->GetReference();
      const KelINavigateObject2_var cheap(reference.get());
      unsigned char answer = 0xFF;
      if (cheap && cheap->HasChildren(answer) == S_OK) {
        _nb_children = answer ? 1 : 0;
      } else {
        // The caller's, which it holds across this call; else asked here and held.
        const KelINavigateObject_var asked =
            held ? KelINavigateObject_var()
                 : KelNavigInstancePrivateData::GetKelINavigateObject(reference.get(), controller.GetNavigateIID());
        KelINavigateObject* navigate = held ? held : asked.get();
        std::unique_ptr<KelListValKelBaseUnknown_var> children(navigate ? navigate->GetChildren() : nullptr);
        _nb_children = children ? children->Size() : 0;
        if (parts.recounted) *parts.recounted = std::move(children);
      }
    }
  }
  UpdateGraphNodeState(*parts.node, activators, mode, _nb_children, 0);
  return 1;
}

int KelNodeExtension::UpdateExpandedChildren(const Parts& parts, KelNavigInstance* instance) {
  const KelIGraphNode_var& handle = parts.node;
  KelIGraphNode& node = *handle;
  KelIGraphContainer& container = *parts.container;
  KelNavigController& controller = *parts.controller;
  int result = 0;
  const unsigned long removals = KelNavigController::GetRemovalCount();
  KelNodeFreshChildren fresh(*instance, controller.GetNavigateIID());
  // The model's GetChildren may have taken the node out of its view, or collapsed it: a collapsed
  // node makes no children (the collapse has shown it so and taken it out of the memory).
  if (!StillShown(parts, instance, removals)) return 0;
  if (!node.IsExpanded()) return 1;
  const int freshCount = fresh.Count();
  _nb_children = freshCount;
  const int linkCount = node.GetNbChildLinks();
  KelNodeShownInstance shown(controller);

  // The links that show the model's children in the model's order stay where they are: they are
  // matched in order, comparing the model objects' handles, first through the view's borrowed
  // child nodes while they are the library's own, then link by link, holding each; the matching
  // of the rest starts at the first difference.
  int inPlace = ShownInPlaceByLibraryNodes(node, shown, fresh, std::min(linkCount, freshCount));
  fresh.Keep(1, inPlace);
  while (inPlace < linkCount && inPlace < freshCount) {
    const KelIGraphLink_var link = KelIGraphLink_var::Adopt(node.GetChildLink(inPlace + 1));
    const KelBaseUnknown_var childNode = link ? KelBaseUnknown_var::Adopt(link->GetChildNode()) : KelBaseUnknown_var();
    KelNavigInstance* shownInstance = childNode ? shown.Of(childNode.get()) : nullptr;
    if (!shownInstance || !ShowsObject(*shownInstance, fresh.Object(inPlace + 1))) break;
    fresh.Keep(++inPlace);
  }

  const KelNodeChildMatching matching(node, shown, fresh, inPlace);
  const bool changed = matching.Changed();

  // Remove the old children that are gone.
  const bool traces = KelArxTracesStream::IsActive();
  for (const KelIGraphLink_var& link : matching.Gone()) {
    result = 1;
    if (traces) TraceRemoved(link.get());
    container.RemoveChildLink(link);
  }

  // The links that stay, in their order, then one link per created child.
  const std::vector<int>& created = matching.Created();
  KelNodeReorderTable order(changed ? linkCount + static_cast<int>(created.size()) : 0);
  for (int k = 1; changed && k <= inPlace; ++k) order.AddLink(k);
  for (const int modelPosition : matching.ModelPositions())
    if (changed && modelPosition >= 0) order.AddLink(modelPosition);
  if (!created.empty()) result = 1;
  bool countsKnown = true;
  FatherParts father(handle, parts);
  for (const int j : created) {
    KelNavigInstance* child = fresh.Take(j);
    if (traces) TraceCreated(child);
    const int before = node.GetNbChildLinks();
    OpenRequest request;
    CreateNode(father, instance, child, controller.GetDepth(), request);
    // The child's creation ran the model's code: the node may have left its view or closed.
    if (!StillShown(parts, instance, removals) || !node.IsExpanded()) {
      Decline(request, false);
      return 1;
    }
    OpenRequested(request);
    if (!StillShown(parts, instance, removals) || !node.IsExpanded()) return 1;
    const int added = node.GetNbChildLinks() - before;
    countsKnown = countsKnown && added >= 0;
    for (int each = 0; each < added; ++each) order.AddLink(each == 0 ? j : 0);
  }

  if (changed) {
    if (countsKnown && order.LinkCount() == node.GetNbChildLinks()) {
      KelRawCollint positions;
      order.Fill(positions);
      node.ReorderChildLinks(positions);
    } else {
      KelSysCheckFailureSimple("children update: the node's child links are the kept and created ones",
                               "KelArxExt.m/src/KelNodeExtension", __LINE__);
    }
    result = 1;
  }

  const auto activators = static_cast<unsigned char>(controller.GetActivatorsVisibility());
  const KelINavigNodeCtrl::ExpansionMode mode =
      activators ? ExpansionModeOfNode(parts.ownControl) : KelINavigNodeCtrl::ExpandableIfChildren;
  UpdateGraphNodeState(node, activators, mode, _nb_children, 1);
  return result;
}
