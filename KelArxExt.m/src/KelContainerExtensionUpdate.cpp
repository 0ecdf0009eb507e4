// The tree-wide update: a clearing walk unmarks every element reachable from the roots (a table of
// visited elements stops it on cycles), then an update walk updates each unmarked element once,
// before its children, and marks it.
#include <memory>
#include <vector>

#include "KelArxKept.h"
#include "KelContainerExtension.h"
#include "KelErrorReport.h"
#include "KelIGraphContainer.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelNavigAdaptor.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"

namespace {

constexpr const char* kSource = "KelArxExt.m/src/KelContainerExtension";

// The element of the node that the link at `index` of `node` leads to, or null (no link, no child
// node). A child node that answers no KelINavigElement is reported and skipped: a view may hold
// nodes that are not the tree's, and one of them must not stop the whole update.
KelINavigElement_var ChildElement(KelIGraphNode& node, int index) {
  const KelIGraphLink_var link = KelIGraphLink_var::Adopt(node.GetChildLink(index));
  if (!link) return nullptr;
  const KelBaseUnknown_var child = KelBaseUnknown_var::Adopt(link->GetChildNode());
  if (!child) return nullptr;
  KelINavigElement_var element(child.get());
  if (!element) KelSysCheckFailureSimple("child node answers KelINavigElement", kSource, __LINE__);
  return element;
}

}  // namespace

void KelContainerExtension::Update() {
  if (!Adaptor()) return;
  if (const KelIGraphContainer_var container{this}) container->UpdateView();
}

void KelContainerExtension::UpdateAll() {
  auto* controller = const_cast<KelNavigController*>(GetController());
  if (controller)
    if (KelNavigControllerPrivateData* data = controller->GetPvtData()) data->NotifyAllPathsToUpdate();
  if (!Adaptor()) return;
  const KelIGraphContainer_var container(this);
  if (!container) return;
  const std::unique_ptr<KelListValKelBaseUnknown_var> roots(container->GetRootNodes());
  if (!roots) return;
  for (int position = 1; position <= roots->Size(); ++position)
    SetNoMarkedTree(KelINavigElement_var((*roots)[position].get()));
  for (int position = 1; position <= roots->Size(); ++position)
    UpdateIfNotDone(KelINavigElement_var((*roots)[position].get()));
  Update();
}

void KelContainerExtension::SetNoMarkedTree(const KelINavigElement_var& element) {
  if (!Adaptor()) return;
  KelSysSimpleHashTable visited(0, &KelSimpleHashIt, &KelSimpleHashCompare);
  InternalSetNoMarkedTree(element, visited);
}

void KelContainerExtension::InternalSetNoMarkedTree(const KelINavigElement_var& element,
                                                    KelSysSimpleHashTable& visited) {
  // Depth first from a list of the elements still to clear, not by recursion: a deep tree takes
  // no deeper stack. The children of a node go in reversed, to be cleared in their order.
  std::vector<KelINavigElement_var> pending{element};
  std::vector<KelINavigElement_var> children;
  while (!pending.empty()) {
    const KelINavigElement_var each = std::move(pending.back());
    pending.pop_back();
    if (!each) continue;
    each->SetMarked(0);
    const KelIGraphNode_var node(each.get());
    if (!node) continue;
    children.clear();
    for (int index = 1; index <= node->GetNbChildLinks(); ++index) {
      KelINavigElement_var child = ChildElement(*node, index);
      if (child && child->GetImpl(0) && visited.Insert(child->GetImpl(0))) children.push_back(std::move(child));
    }
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(std::move(*child));
  }
}

struct KelContainerExtension::Walk {
  struct Node {
    KelIGraphNode_var node;
    int next;
  };
  std::vector<Node> nodes;
};

void KelContainerExtension::UpdateIfNotDone(const KelINavigElement_var& element) {
  if (!Adaptor() || !element) return;
  if (element->GetMarked() == 0) {
    element->SetMarked(1);
    // Without a controller the element is marked but not updated; the walk still goes below it.
    if (auto* controller = const_cast<KelNavigController*>(GetController())) {
      const KelBaseUnknown_var held(controller);
      const KelArxKept depth(controller->GetDepth(), [controller](int kept) { controller->SetDepth(kept); });
      element->Update();
    }
    KelIGraphNode_var node(element.get());
    if (!node) {
      // An element without view node has nothing below it to walk: reported, and the walk goes on.
      KelSysCheckFailureSimple("element answers KelIGraphNode", kSource, __LINE__);
      return;
    }
    if (_walk) {
      _walk->nodes.push_back({std::move(node), 1});  // the running walk goes below it next
      return;
    }
    const KelBaseUnknown_var self(GetImpl(0));  // an element's update may let the view go
    Walk walk;
    walk.nodes.push_back({std::move(node), 1});
    const KelArxKept running = KelArxKeptVariable(_walk, &walk);
    while (!walk.nodes.empty()) {
      Walk::Node& top = walk.nodes.back();
      if (top.next > top.node->GetNbChildLinks()) {
        walk.nodes.pop_back();
        continue;
      }
      const KelINavigElement_var child = ChildElement(*top.node, top.next++);
      UpdateIfNotDone(child);  // may grow the list: `top` is not used after
    }
  }
}
