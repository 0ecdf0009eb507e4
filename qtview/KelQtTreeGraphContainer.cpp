/*
 * Keeps a tree of nodes and links and mirrors it to a Qt item model as row inserts, moves and
 * removals. Nodes are made loose, then become rows through AddGraphNode for a root or
 * CreateGraphLink below a father; a part whose top is no root changes without signals. A removal
 * collects what hangs below the chosen rows, unhooks it, closes the model's signal pair if one is
 * open, and then tells subscribers, who may change the view again. The row stored in a node must
 * match its place in its list, as later moves and removals start from it.
 */
#include "KelQtTreeGraphContainer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "KelCallbackManager.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelNavigAdaptor.h"
#include "KelQtTreeGraphLink.h"
#include "KelQtTreeGraphNode.h"
#include "KelQtTreeModel.h"
#include "KelQtTreeNotifications.h"
#include "KelViewElementOf.h"
#include "TIEKelIGraphFactory.h"

KEL_IMPLEMENT_CLASS(KelQtTreeGraphContainer, KelIGraphContainer, KelTypeOfClass_DataExtension, "KelNull",
                    "ArborixQtTree")

namespace {

constexpr const char* kSource = "qtview/KelQtTreeGraphContainer";

// The positions of a longest increasing run (not necessarily contiguous) of `values`.
std::vector<bool> InLongestIncreasing(const std::vector<int>& values) {
  std::vector<int> tails;  // tails[l]: index of the smallest last value of a run of length l + 1
  std::vector<int> before(values.size(), -1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Finds the first run end not below the value. For {2, 0, 1}, 0 replaces 2 as the end of a run
    // of one, 1 extends it, and the walk back keeps positions 1 and 2. Equal values replace each
    // other, so a run is strictly increasing.
    auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                               [&](int index, int value) { return values[index] < value; });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(static_cast<int>(i));
    else
      *at = static_cast<int>(i);
  }
  std::vector<bool> kept(values.size(), false);
  for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[i]) kept[i] = true;
  return kept;
}

}  // namespace

void KelQtTreeGraphContainer::RegisterBindings() {
  KelBindSelf<KelQtTreeGraphContainer, KelIGraphContainer>();
  KelBindTie<TIEKelIGraphFactory<KelQtTreeGraphContainer>>();
}

KelQtTreeGraphContainer::~KelQtTreeGraphContainer() { Detach(); }

void KelQtTreeGraphContainer::Configure(KelQtTreeModel* model, KelMetaClass* nodeClass, KelMetaClass* linkClass) {
  _model = model;
  _nodeClass = nodeClass;
  _linkClass = linkClass;
  if (_model) _model->_container = this;
}

void KelQtTreeGraphContainer::Detach() {
  // A subscriber may make nodes while the others leave: they go too.
  while (!_roots.empty() || !_nodes.empty()) {
    // All roots go in one removal; once none is left, each pass takes one loose part. The model is
    // let go only afterwards, because RemoveRows still signals to it.
    if (!_roots.empty())
      RemoveRows(nullptr, 0, static_cast<int>(_roots.size()) - 1);
    else
      RemoveLoose(_nodes.back());
  }
  if (_model) _model->_container = nullptr;
  _model = nullptr;
}

KelQtTreeGraphNode* KelQtTreeGraphContainer::NodeOf(KelBaseUnknown* element) {
  return KelViewElementOf<KelQtTreeGraphNode, KelIGraphNode>(element);
}

KelQtTreeGraphLink* KelQtTreeGraphContainer::LinkOf(KelBaseUnknown* element) {
  return KelViewElementOf<KelQtTreeGraphLink, KelIGraphLink>(element);
}

KelQtTreeGraphNode* KelQtTreeGraphContainer::Held(KelBaseUnknown* element, const char* operation) const {
  KelQtTreeGraphNode* node = NodeOf(element);
  // DetachCollected clears _container, so a node that has left is refused even while a handle
  // elsewhere keeps it alive.
  if (node && node->_container == this) return node;
  if (operation) {
    const std::string text = std::string(operation) + ": " + (node ? "the node has left" : "the node is not one") +
                             " of this view; make the node with this view's factory and keep it in the view";
    KelSysCheckFailureSimple(text.c_str(), kSource, __LINE__);
  }
  return nullptr;
}

bool KelQtTreeGraphContainer::InModel(const KelQtTreeGraphNode* node) const {
  // A loop: trees may be far deeper than the stack.
  while (node && !node->Has(KelQtTreeGraphNode::Root)) node = node->Father();
  // A loose part ends in a null father, so nothing is signalled for it until its top becomes a row
  // and brings the whole part along.
  return node != nullptr && _model != nullptr;
}

// Fills the gap with the last entry, so no search or shift is needed: taking A out of A, B, C
// leaves C, B, with C's _slot now 0. The table's order therefore means nothing. A node that is
// itself last is simply popped.
void KelQtTreeGraphContainer::Forget(KelQtTreeGraphNode* node) {
  KelQtTreeGraphNode* last = _nodes.back();
  _nodes[node->_slot] = last;
  last->_slot = node->_slot;
  _nodes.pop_back();
}

void KelQtTreeGraphContainer::Renumber(std::vector<KelQtTreeGraphLink*>& links, std::size_t from) {
  for (std::size_t row = from; row < links.size(); ++row) links[row]->_child->_row = static_cast<int>(row);
}

void KelQtTreeGraphContainer::RenumberRoots(std::size_t from) {
  for (std::size_t row = from; row < _roots.size(); ++row) _roots[row]->_row = static_cast<int>(row);
}

KelNotification* KelQtTreeGraphContainer::RemovedNotification() {
  if (!_removed) _removed = KelMake<KelQtTreeRemovedNotification>();
  return _removed.get();
}

KelIGraphContainer* KelQtTreeGraphContainer::GetFactoryContainer() {
  // The returned pointer carries its own reference, which the caller must release.
  AddRef();
  return this;
}

// Removals do not lower this count, unlike NodeCount.
int KelQtTreeGraphContainer::GetNbCreatedNodes() { return static_cast<int>(_nodesMade); }

KelIGraphNode* KelQtTreeGraphContainer::CreateGraphNode(const KelIGraphNode_var& father, KelNavigInstance* instance,
                                                        int) {
  if (!_nodeClass) {
    KelSysCheckFailureSimple("CreateGraphNode: the view's widget is gone; make nodes while the KelQtTreeView lives",
                             kSource, __LINE__);
    return nullptr;
  }
  KelQtTreeGraphNode* node;
  KelIGraphNode* graphNode = KelMakeViewElement<KelQtTreeGraphNode, KelIGraphNode>(
      _nodeClass, IID_KelIGraphNode, node, "CreateGraphNode",
      " does not answer KelIGraphNode with the Qt tree view's node; bind no other node extension to it", kSource,
      __LINE__);
  if (!graphNode) return nullptr;
  node->_container = this;
  node->_instance = instance;
  node->_slot = _nodes.size();
  // MadeForRoot records that no father was given; AddGraphNode ignores a node without it.
  node->Set(KelQtTreeGraphNode::MadeForRoot, !father);
  _nodes.push_back(node);
  ++_nodesMade;
  return graphNode;
}

KelIGraphLink* KelQtTreeGraphContainer::CreateGraphLink(const KelIGraphNode_var& father,
                                                        const KelIGraphNode_var& child) {
  KelQtTreeGraphNode* from = Held(father, "CreateGraphLink (father)");
  KelQtTreeGraphNode* to = Held(child, "CreateGraphLink (child)");
  if (!from || !to) return nullptr;
  if (to->_fatherLink || to->Has(KelQtTreeGraphNode::Root) || to == from) {
    KelSysCheckFailureSimple(
        "CreateGraphLink: the child already has a place in the tree, and a Qt tree row has one father; make a new "
        "node for the second place",
        kSource, __LINE__);
    return nullptr;
  }
  KelQtTreeGraphLink* link;
  KelIGraphLink* graphLink = KelMakeViewElement<KelQtTreeGraphLink, KelIGraphLink>(
      _linkClass, IID_KelIGraphLink, link, "CreateGraphLink",
      " does not answer KelIGraphLink with the Qt tree view's link; bind no other link extension to it", kSource,
      __LINE__);
  // A failure must leave here, before beginInsertRows, or the model would wait for an end that
  // never comes.
  if (!graphLink) return nullptr;
  const int row = static_cast<int>(from->_children.size());
  const bool signalled = InModel(from);
  // Qt wants the announcement before the data changes: with two children present the new row is 2,
  // as first and last alike. endInsertRows follows once the link, _row and the list agree.
  if (signalled) _model->beginInsertRows(_model->IndexOf(from), row, row);
  link->_father = from;
  link->_child = to;
  to->_fatherLink = link;
  to->_row = row;
  from->_children.push_back(link);
  if (signalled) _model->endInsertRows();
  return graphLink;
}

void KelQtTreeGraphContainer::AddGraphNode(const KelIGraphNode_var&, const KelIGraphNode_var& node) {
  KelQtTreeGraphNode* added = Held(node, "AddGraphNode");
  // A node made under a father is a row from its link on.
  if (!added || !added->Has(KelQtTreeGraphNode::MadeForRoot) || added->Has(KelQtTreeGraphNode::Root) ||
      added->_fatherLink)
    return;
  const int row = static_cast<int>(_roots.size());
  if (_model) _model->beginInsertRows(QModelIndex(), row, row);
  // From this flag on, InModel can hold for the node and what hangs below it, so it is set inside
  // the signal pair.
  added->Set(KelQtTreeGraphNode::Root, true);
  added->_row = row;
  _roots.push_back(added);
  if (_model) _model->endInsertRows();
}

// Removing what already left the view is no error: the library may tidy up after a removal.
void KelQtTreeGraphContainer::RemoveChildLinks(const KelIGraphNode_var& node) {
  KelQtTreeGraphNode* father = Held(node, nullptr);
  if (!father || father->_children.empty()) return;
  RemoveRows(father, 0, static_cast<int>(father->_children.size()) - 1);
}

void KelQtTreeGraphContainer::RemoveChildLink(const KelIGraphLink_var& link) {
  KelQtTreeGraphLink* removed = LinkOf(link);
  // A link that has left has a null _father, so that test must come before its container is read.
  if (!removed || !removed->_father || removed->_father->_container != this) return;
  RemoveRows(removed->_father, removed->_child->_row, removed->_child->_row);
}

void KelQtTreeGraphContainer::RemoveGraphNode(const KelIGraphNode_var& node) {
  KelQtTreeGraphNode* removed = Held(node, nullptr);
  if (!removed) return;
  if (removed->Has(KelQtTreeGraphNode::Root))
    RemoveRows(nullptr, removed->_row, removed->_row);
  else if (removed->_fatherLink)
    RemoveRows(removed->_fatherLink->_father, removed->_row, removed->_row);
  else
    RemoveLoose(removed);
}

void KelQtTreeGraphContainer::CollectBelow(KelQtTreeGraphNode* top) {
  // Depth first, iterative: a link before the node it leads to, a node before its child links.
  std::vector<std::pair<KelQtTreeGraphNode*, std::size_t>> stack{{top, 0}};
  _goneNodes.push_back(top);
  // Adopt adds no reference: it takes over the one the view has held on the component, which is
  // released when the published list ends.
  _goneOrder.push_back(KelBaseUnknown_var::Adopt(top->GetImpl(0)));
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->_children.size()) {
      stack.pop_back();
      continue;
    }
    // The index is advanced before emplace_back below, which may reallocate the stack and leave
    // node and next dangling. For A with children B and C, and D below B, the order is A, link, B,
    // link, D, link, C.
    KelQtTreeGraphLink* link = node->_children[next++];
    _goneLinks.push_back(link);
    _goneOrder.push_back(KelBaseUnknown_var::Adopt(link->GetImpl(0)));
    KelQtTreeGraphNode* child = link->_child;
    _goneNodes.push_back(child);
    _goneOrder.push_back(KelBaseUnknown_var::Adopt(child->GetImpl(0)));
    stack.emplace_back(child, 0);
  }
}

// Runs after collecting, which still needs the child lists, and before publishing, so that
// subscribers meet elements already cut off from the view. _goneOrder stays filled and keeps the
// components alive.
void KelQtTreeGraphContainer::DetachCollected() {
  for (KelQtTreeGraphLink* link : _goneLinks) {
    link->_father = nullptr;
    link->_child = nullptr;
  }
  for (KelQtTreeGraphNode* node : _goneNodes) {
    Forget(node);
    node->_container = nullptr;
    node->_fatherLink = nullptr;
    std::vector<KelQtTreeGraphLink*>().swap(node->_children);
    node->Set(KelQtTreeGraphNode::Root, false);
    node->_row = 0;
  }
  _goneLinks.clear();
  _goneNodes.clear();
}

void KelQtTreeGraphContainer::PublishCollected() {
  // Subscribers may change the view again: the list is taken first. The view's references go
  // when it ends, even when a subscriber throws.
  std::vector<KelBaseUnknown_var> order;
  // With _goneOrder empty again, a removal started inside a Dispatch collects and publishes its
  // own list before this loop goes on.
  order.swap(_goneOrder);
  KelNotification* notification = RemovedNotification();
  KelCallbackManager& callbacks = KelCallbackManager::Get();
  for (const KelBaseUnknown_var& component : order) callbacks.Dispatch(component, notification);
}

void KelQtTreeGraphContainer::RemoveRows(KelQtTreeGraphNode* father, int first, int last) {
  std::vector<KelQtTreeGraphLink*>* links = father ? &father->_children : nullptr;
  const bool signalled = father ? InModel(father) : _model != nullptr;
  if (signalled) _model->beginRemoveRows(father ? _model->IndexOf(father) : QModelIndex(), first, last);
  for (int row = first; row <= last; ++row) {
    if (links) {
      KelQtTreeGraphLink* link = (*links)[row];
      _goneLinks.push_back(link);
      _goneOrder.push_back(KelBaseUnknown_var::Adopt(link->GetImpl(0)));
      CollectBelow(link->_child);
    } else {
      CollectBelow(_roots[row]);
    }
  }
  if (links) {
    // The last row is included, hence the 1: taking rows 1 to 2 out of five erases [1, 3), and the
    // old row 3 becomes row 1.
    links->erase(links->begin() + first, links->begin() + last + 1);
    Renumber(*links, first);
  } else {
    _roots.erase(_roots.begin() + first, _roots.begin() + last + 1);
    RenumberRoots(first);
  }
  DetachCollected();
  // The model must be whole again before subscribers run, as they may insert or remove rows, and
  // Qt does not allow one row change inside another.
  if (signalled) _model->endRemoveRows();
  PublishCollected();
}

void KelQtTreeGraphContainer::RemoveLoose(KelQtTreeGraphNode* node) {
  // The top of the part it hangs in goes with it: a row below a node that is no row is none either.
  while (KelQtTreeGraphNode* father = node->Father()) node = father;
  // No model signal is needed, as no node of this part is a row. Detach can arrive here with a
  // child, RemoveGraphNode just with a top.
  CollectBelow(node);
  DetachCollected();
  PublishCollected();
}

KelListValKelBaseUnknown_var* KelQtTreeGraphContainer::GetRootNodes() {
  // No roots gives null, not an empty list; otherwise the caller owns the new list, and each
  // handle in it takes a reference of its own.
  if (_roots.empty()) return nullptr;
  auto* roots = new KelListValKelBaseUnknown_var(static_cast<int>(_roots.size()));
  for (KelQtTreeGraphNode* root : _roots) roots->Append(KelBaseUnknown_var(root->GetImpl(0)));
  return roots;
}

int KelQtTreeGraphContainer::AcceptsSeveralFathers() { return 0; }

// The widget repaints from the model's signals: there is nothing left to refresh.
void KelQtTreeGraphContainer::UpdateView() { ++_updateViewCount; }

int KelQtTreeGraphContainer::OnLinkSelect() { return 0; }

void KelQtTreeGraphContainer::DataChanged(KelQtTreeGraphNode* node, int role) {
  if (!InModel(node)) return;
  const QModelIndex index = _model->IndexOf(node);
  emit _model->dataChanged(index, index, {role});
}

void KelQtTreeGraphContainer::StateChanged(KelQtTreeGraphNode* node) {
  if (InModel(node)) emit _model->NodeStateChanged(_model->IndexOf(node));
}

void KelQtTreeGraphContainer::SelectionChanged(KelQtTreeGraphNode* node, int mode) {
  if (InModel(node)) emit _model->SelectionRequested(_model->IndexOf(node), mode);
}

// The new rows must hold each number from 0 to the child count less one exactly once, because they
// index the arrays below directly.
void KelQtTreeGraphContainer::MoveRows(KelQtTreeGraphNode* father, const std::vector<int>& newRows) {
  // The children on a longest run already in order stay; each other one moves once, in the
  // order of its new row, to just after the child that comes before it in the new order.
  std::vector<KelQtTreeGraphLink*>& links = father->_children;
  const std::vector<bool> stays = InLongestIncreasing(newRows);
  std::vector<KelQtTreeGraphNode*> byNewRow(newRows.size());
  for (std::size_t k = 0; k < newRows.size(); ++k) byNewRow[newRows[k]] = links[k]->_child;
  std::vector<bool> staysByNewRow(newRows.size());
  for (std::size_t k = 0; k < newRows.size(); ++k) staysByNewRow[newRows[k]] = stays[k];
  const bool signalled = InModel(father);
  const QModelIndex parent = signalled ? _model->IndexOf(father) : QModelIndex();
  for (std::size_t target = 0; target < byNewRow.size(); ++target) {
    if (staysByNewRow[target]) continue;
    const int from = byNewRow[target]->_row;
    // A predecessor behind the moved row slips back by one when that row is taken out, so no 1 is
    // added then. With newRows {2, 0, 1} the first child moves from 0 to 2, and Qt is told 3; the
    // other two stay.
    int to = target == 0 ? 0 : byNewRow[target - 1]->_row + (byNewRow[target - 1]->_row < from ? 1 : 0);
    // The row is already in place, and beginMoveRows rejects a move that goes nowhere.
    if (to == from) continue;
    // Qt names the row before which the moved row goes, counted before the move.
    if (signalled) _model->beginMoveRows(parent, from, from, parent, to > from ? to + 1 : to);
    if (to > from)
      std::rotate(links.begin() + from, links.begin() + from + 1, links.begin() + to + 1);
    else
      std::rotate(links.begin() + to, links.begin() + from, links.begin() + from + 1);
    // Rows before the smaller position are untouched. Later targets read _row, so it must be
    // current after each move.
    Renumber(links, static_cast<std::size_t>(std::min(from, to)));
    if (signalled) _model->endMoveRows();
  }
}
