// The node update: text, children and icon. The children update brings a node's child links in
// step with its model object without rebuilding the children that stay: old children are matched
// with the model's by the identity of their model objects (one table look-up per child), the gone
// ones are removed, the new ones created, and the links reordered with one call.
#include <cstdint>
#include <memory>
#include <vector>

#include "KelArxTracesStream.h"
#include "KelErrorReport.h"
#include "KelHashTable.h"
#include "KelINavigElement.h"
#include "KelINavigateObject2.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNodeExtension.h"
#include "KelNodeFreshChildren.h"
#include "KelNodeReorderTable.h"
#include "KelNodeShownInstance.h"
#include "KelNodeTrace.h"

namespace {

// One old child link of the node being updated.
struct OldChild {
  KelBaseUnknown* key = nullptr;    // the child's model object (implementation); null: takes no part
  KelIGraphLink_var link;           // held until the removals are done
  int position = 0;                 // among the links that have a child node
  int modelPosition = 0;            // fresh-list position once matched
  OldChild* sameKey = nullptr;      // the next old child showing the same model object
};

unsigned int HashOldChild(void* item) {
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(static_cast<OldChild*>(item)->key));
}

int CompareOldChildren(void* a, void* b) {
  return static_cast<OldChild*>(a)->key == static_cast<OldChild*>(b)->key ? 0 : 1;
}

// The identity of the model object a child node shows (its implementation), or null.
KelBaseUnknown* KeyOf(KelNodeShownInstance& shown, KelBaseUnknown* childNode) {
  KelNavigInstance* instance = shown.Of(childNode);
  return instance ? instance->GetReferenceImpl() : nullptr;
}

// Whether the instance's model object is `object`: the same handle, or one on the same implementation.
bool ShowsObject(const KelNavigInstance& instance, KelBaseUnknown* object) {
  KelBaseUnknown* reference = instance.GetReference().get();
  return reference && (reference == object || reference->GetImpl(0) == object->GetImpl(0));
}

void TraceRemoved(KelIGraphLink* link) {
  const KelINavigElement_var element(link);
  KelNavigInstance* instance = element ? element->GetAssociatedInstance() : nullptr;
  KelArxTracesHold hold;
  KelArxTracesLine() << "UpdateChildren Node Removed :" << static_cast<const void*>(link) << " "
                     << KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 1, nullptr) << " id="
                     << (instance ? static_cast<int>(instance->GetId()) : -1);
}

void TraceCreated(KelNavigInstance* instance) {
  KelArxTracesHold hold;
  KelArxTracesLine() << "UpdateChildren Node Created : Ref"
                     << static_cast<const void*>(instance ? instance->GetReference().get() : nullptr) << " "
                     << KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 1, nullptr) << " id="
                     << (instance ? static_cast<int>(instance->GetId()) : -1);
}

}  // namespace

void KelNodeExtension::Update() { UpdateWith(nullptr); }

void KelNodeExtension::UpdateWith(const Parts* known) {
  KelNodeTrace trace(this, "KelNodeExtension::Update{", "KelNodeExtension::Update}", "\n");
  Parts taken;
  if (!known) taken = TakeParts();
  const Parts& parts = known ? *known : taken;
  if (!parts.node) return;
  const int text = UpdateText(parts);
  const int children = UpdateChildren(parts);
  const int icon = UpdateIcon(parts);
  if (parts.navigation) parts.navigation->SetMarked(text || children || icon ? 1 : 0);
}

int KelNodeExtension::UpdateChildren() { return UpdateChildren(TakeParts()); }

int KelNodeExtension::UpdateChildren(const Parts& parts) {
  KelNodeTrace trace(this, "KelNodeExtension::UpdateChildren[", "KelNodeExtension::UpdateChildren]", "\n");
  KelNavigInstance* instance = parts.Instance();
  if (!parts.node || !instance || !parts.controller || !parts.container) {
    trace.Cancel();
    return 0;
  }
  return parts.node->IsExpanded()
             ? UpdateExpandedChildren(parts.node, *parts.container, *parts.controller, instance)
             : UpdateCollapsedChildren(*parts.node, *parts.controller, instance);
}

int KelNodeExtension::UpdateCollapsedChildren(KelIGraphNode& node, KelNavigController& controller,
                                              KelNavigInstance* instance) {
  const auto activators = static_cast<unsigned char>(controller.GetActivatorsVisibility());
  KelINavigNodeCtrl::ExpansionMode mode = KelINavigNodeCtrl::ExpandableIfChildren;
  if (controller.GetDereferenceMode() && activators) {
    mode = ExpansionModeOfNode();
    if (mode == KelINavigNodeCtrl::ExpandableIfChildren) {
      const KelBaseUnknown_var& reference = instance->GetReference();
      const KelINavigateObject2_var cheap(reference.get());
      unsigned char answer = 0xFF;
      if (cheap && cheap->HasChildren(answer) == S_OK) {
        _nb_children = answer ? 1 : 0;
      } else {
        const KelINavigateObject_var navigate =
            KelNavigInstancePrivateData::GetKelINavigateObject(reference.get(), controller.GetNavigateIID());
        const std::unique_ptr<KelListValKelBaseUnknown_var> children(navigate ? navigate->GetChildren() : nullptr);
        _nb_children = children ? children->Size() : 0;
      }
    }
  }
  UpdateGraphNodeState(node, activators, mode, _nb_children, 0);
  return 1;
}

int KelNodeExtension::UpdateExpandedChildren(const KelIGraphNode_var& handle, KelIGraphContainer& container,
                                             KelNavigController& controller, KelNavigInstance* instance) {
  KelIGraphNode& node = *handle;
  int result = 0;
  KelNodeFreshChildren fresh(*instance, controller.GetNavigateIID());
  const int freshCount = fresh.Count();
  _nb_children = freshCount;
  const int linkCount = node.GetNbChildLinks();
  KelNodeShownInstance shown(controller);

  // The links that show the model's children in the model's order stay where they are: they are
  // matched in order, with no table; the table matching starts at the first difference.
  int inPlace = 0;
  while (inPlace < linkCount && inPlace < freshCount) {
    const KelIGraphLink_var link = KelIGraphLink_var::Adopt(node.GetChildLink(inPlace + 1));
    const KelBaseUnknown_var childNode = link ? KelBaseUnknown_var::Adopt(link->GetChildNode()) : KelBaseUnknown_var();
    KelNavigInstance* shownInstance = childNode ? shown.Of(childNode.get()) : nullptr;
    if (!shownInstance || !ShowsObject(*shownInstance, fresh.Object(inPlace + 1))) break;
    fresh.Keep(++inPlace);
  }

  bool changed = false;
  std::vector<OldChild> old;
  std::vector<int> created;  // the fresh positions of the new children
  if (inPlace < linkCount || inPlace < freshCount) {
    // The old children after those, keyed by model object; links that show no model child take no part.
    old.resize(static_cast<std::size_t>(linkCount - inPlace));
    KelHashTable table(linkCount > inPlace ? linkCount - inPlace : 1, &HashOldChild, &CompareOldChildren);
    int withChild = inPlace;
    for (int i = inPlace + 1; i <= linkCount; ++i) {
      OldChild& child = old[static_cast<std::size_t>(i - inPlace - 1)];
      KelIGraphLink_var link = KelIGraphLink_var::Adopt(node.GetChildLink(i));
      const KelBaseUnknown_var childNode = link ? KelBaseUnknown_var::Adopt(link->GetChildNode()) : KelBaseUnknown_var();
      if (!childNode) continue;
      child.position = ++withChild;
      child.key = KeyOf(shown, childNode.get());
      if (!child.key) continue;
      child.link = std::move(link);
      if (!table.Insert(&child)) {
        // The model object shows twice among the old children: chain it behind the first.
        OldChild* same = static_cast<OldChild*>(table.Locate(&child));
        while (same->sameKey) same = same->sameKey;
        same->sameKey = &child;
      }
    }

    // Match the fresh children; a matched child's node stays.
    for (int j = inPlace + 1; j <= freshCount; ++j) {
      OldChild probe;
      probe.key = fresh.Key(j);
      auto* match = probe.key ? static_cast<OldChild*>(table.Locate(&probe)) : nullptr;
      if (!match) {
        created.push_back(j);
        changed = true;
        continue;
      }
      table.Remove(match);
      if (match->sameKey) table.Insert(match->sameKey);
      match->modelPosition = j;
      changed = changed || match->position != j;
      fresh.Keep(j);
    }
  }

  // Remove the old children that are gone.
  const bool traces = KelArxTracesStream::IsActive();
  std::vector<bool> removed(old.size(), false);
  for (std::size_t k = 0; k < old.size(); ++k) {
    OldChild& child = old[k];
    if (!child.key || child.modelPosition) continue;
    result = 1;
    if (traces) TraceRemoved(child.link.get());
    container.RemoveChildLink(child.link);
    removed[k] = true;
  }

  // The links that stay, in their order, then one link per created child.
  KelNodeReorderTable order(changed ? linkCount + static_cast<int>(created.size()) : 0);
  for (int k = 1; changed && k <= inPlace; ++k) order.AddLink(k);
  for (std::size_t k = 0; k < old.size(); ++k) {
    if (changed && !removed[k]) order.AddLink(old[k].modelPosition);
    old[k].link = nullptr;
  }
  if (!created.empty()) result = 1;
  bool countsKnown = true;
  FatherParts father(handle);
  for (const int j : created) {
    KelNavigInstance* child = fresh.Take(j);
    if (traces) TraceCreated(child);
    const int before = node.GetNbChildLinks();
    CreateNode(father, instance, child, controller.GetDepth());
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
      activators ? ExpansionModeOfNode() : KelINavigNodeCtrl::ExpandableIfChildren;
  UpdateGraphNodeState(node, activators, mode, _nb_children, 1);
  return result;
}
