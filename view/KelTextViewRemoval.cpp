#include "KelTextViewRemoval.h"

#include <algorithm>
#include <utility>

#include "KelCallbackManager.h"
#include "KelTextViewGraphContainer.h"
#include "KelTextViewGraphLink.h"
#include "KelTextViewGraphNode.h"

using Node = KelTextViewGraphNode;
using Link = KelTextViewGraphLink;

bool KelTextViewRemoval::Goes(const Node* node) { return node->Has(Node::Mark) && !node->Has(Node::Keep); }

void KelTextViewRemoval::Collect(Node* start, Node* kept, Node* forced) {
  if (!start || start == kept || start->Has(Node::Mark)) return;
  // Iterative: trees may be far deeper than the stack.
  std::vector<Node*> stack{start};
  start->Set(Node::Mark, true);
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    _below.push_back(node);
    // Only a root, or a node with another father than the one the walk came through, can be held.
    _mayBeHeld = _mayBeHeld || (node != forced && (node->Has(Node::Root) || node->_fathers.Size() != 1));
    for (Link* link : node->_children.Links()) {
      Node* child = link->_child;
      if (child == kept || child->Has(Node::Mark)) continue;
      child->Set(Node::Mark, true);
      stack.push_back(child);
    }
  }
}

void KelTextViewRemoval::KeepWhatIsHeld(Node* forced) {
  std::vector<Node*> stack;
  for (Node* node : _below) {
    if (node == forced) continue;
    bool held = node->Has(Node::Root);
    for (Link* link : node->_fathers) held = held || (!link->Has(Link::Cut) && !link->_father->Has(Node::Mark));
    if (!held) continue;
    node->Set(Node::Keep, true);
    stack.push_back(node);
  }
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    for (Link* link : node->_children.Links()) {
      Node* child = link->_child;
      if (link->Has(Link::Cut) || child == forced || !child->Has(Node::Mark) || child->Has(Node::Keep)) continue;
      child->Set(Node::Keep, true);
      stack.push_back(child);
    }
  }
}

inline void KelTextViewRemoval::Emit(Link* link) {
  if (link->Has(Link::Emitted)) return;
  link->Set(Link::Emitted, true);
  _goneLinks.push_back(link);
  _order.push_back(KelBaseUnknown_var::Adopt(link->GetImpl(0)));
}

inline void KelTextViewRemoval::Emit(Node* node) {
  node->Set(Node::Emitted, true);
  _goneNodes.push_back(node);
  _order.push_back(KelBaseUnknown_var::Adopt(node->GetImpl(0)));
}

void KelTextViewRemoval::EmitBelow(Node* top) {
  std::vector<std::pair<Node*, std::size_t>> stack{{top, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const KelTextViewChildLinks::Range links = node->_children.Links();
    if (next == links.size()) {
      stack.pop_back();
      continue;
    }
    Link* link = links[next++];
    Emit(link);
    Node* child = link->_child;
    if (!Goes(child) || child->Has(Node::Emitted)) continue;
    Emit(child);
    stack.emplace_back(child, 0);
  }
}

void KelTextViewRemoval::TakeOutBelow(const std::vector<Link*>& cut, Node* forced, Node* kept) {
  for (Link* link : cut) link->Set(Link::Cut, true);
  Collect(forced, kept, forced);
  for (Link* link : cut) Collect(link->_child, kept, forced);
  if (_mayBeHeld) KeepWhatIsHeld(forced);
  // Mostly each node below goes with the one link above it: room made once rather than grown.
  _goneNodes.reserve(_below.size());
  _goneLinks.reserve(_below.size() + cut.size());
  _order.reserve(_goneNodes.capacity() + _goneLinks.capacity());

  if (forced) {
    for (Link* link : cut) Emit(link);
    Emit(forced);
    EmitBelow(forced);
  } else {
    for (Link* link : cut) {
      Emit(link);
      Node* child = link->_child;
      if (!Goes(child) || child->Has(Node::Emitted)) continue;
      Emit(child);
      EmitBelow(child);
    }
  }
  // When nothing below can be held, everything below goes, and Detach clears the marks.
  if (_mayBeHeld)
    for (Node* node : _below) {
      node->Set(Node::Mark, false);
      node->Set(Node::Keep, false);
    }
  for (Link* link : cut) link->Set(Link::Cut, false);
  Detach();
  Publish();
}

void KelTextViewRemoval::TakeOutAll() {
  // Everything goes, so nothing that stays needs mending: each element leaves the view as the walk
  // passes it, and the tables are emptied at once.
  _order.reserve(_container._nodes.size() + _container._linkCount);
  std::size_t gone = 0;
  for (Node* root : _container._roots)
    if (root->IsInView()) gone += LeaveBelow(root);
  if (gone < _container._nodes.size()) {
    // What no root holds goes after, in creation order; only those nodes are sorted.
    std::vector<Node*> unheld;
    for (Node* node : _container._nodes)
      if (node->IsInView()) unheld.push_back(node);
    std::sort(unheld.begin(), unheld.end(), [](const Node* a, const Node* b) { return a->_number < b->_number; });
    for (Node* node : unheld)
      if (node->IsInView()) LeaveBelow(node);
  }
  _container._nodes.clear();
  _container._linkCount = 0;
  _container._roots.clear();
  Publish();
}

void KelTextViewRemoval::Leave(Node* node) {
  node->_container = nullptr;
  node->Set(Node::Root, false);
  node->Set(Node::Added, false);
  _order.push_back(KelBaseUnknown_var::Adopt(node->GetImpl(0)));
}

std::size_t KelTextViewRemoval::LeaveBelow(Node* top) {
  // The same order as EmitBelow; a node lets go of its lists once its child links are passed.
  Leave(top);
  std::size_t left = 1;
  std::vector<std::pair<Node*, std::size_t>> stack{{top, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const KelTextViewChildLinks::Range links = node->_children.Links();
    if (next == links.size()) {
      node->_fathers.Clear();
      node->_children.Clear();
      stack.pop_back();
      continue;
    }
    Link* link = links[next++];
    _order.push_back(KelBaseUnknown_var::Adopt(link->GetImpl(0)));
    Node* child = link->_child;
    link->_father = nullptr;
    link->_child = nullptr;
    link->_position = 0;
    if (!child->IsInView()) continue;
    Leave(child);
    ++left;
    stack.emplace_back(child, 0);
  }
  return left;
}

void KelTextViewRemoval::Detach() {
  // A father that stays loses each gone link in O(1) (its list closes the holes when next read);
  // a child that stays, among several fathers, has its short father list filtered once.
  std::vector<Node*> touched;
  for (Link* link : _goneLinks) {
    if (!link->_father->Has(Node::Emitted)) link->_father->_children.Remove(link);
    Node* child = link->_child;
    if (child->Has(Node::Emitted) || child->Has(Node::Mark)) continue;
    child->Set(Node::Mark, true);
    touched.push_back(child);
  }
  auto gone = [](const Link* link) { return link->Has(Link::Emitted); };
  for (Node* node : touched) {
    node->Set(Node::Mark, false);
    node->_fathers.RemoveIf(gone);
  }
  _container._linkCount -= _goneLinks.size();
  for (Link* link : _goneLinks) {
    link->_father = nullptr;
    link->_child = nullptr;
    link->_position = 0;
    link->Set(Link::Emitted, false);
  }
  bool rootsChanged = false;
  for (Node* node : _goneNodes) {
    rootsChanged = rootsChanged || node->Has(Node::Root);
    _container.Forget(node);
    node->_container = nullptr;
    node->_fathers.Clear();
    node->_children.Clear();
    node->Set(Node::Root, false);
    node->Set(Node::Added, false);
    node->Set(Node::Emitted, false);
    node->Set(Node::Mark, false);
  }
  if (rootsChanged) {
    auto& roots = _container._roots;
    roots.erase(std::remove_if(roots.begin(), roots.end(), [](const Node* n) { return !n->IsInView(); }), roots.end());
  }
}

void KelTextViewRemoval::Publish() {
  if (_order.empty()) return;
  KelNotification* notification = _container.RemovedNotification();
  KelCallbackManager& callbacks = KelCallbackManager::Get();
  for (const KelBaseUnknown_var& component : _order) callbacks.Dispatch(component, notification);
  _order.clear();
}
