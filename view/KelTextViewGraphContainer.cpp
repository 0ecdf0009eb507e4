/*
 * Answers the library's calls to build, show and take apart the view's graph. CreateGraphNode
 * numbers a node and enters it in the table, CreateGraphLink hangs it below a father, and
 * AddGraphNode marks it for drawing and lists it if it was made as a root. CreateGraphLink and
 * AddGraphNode report a node this view does not hold, while the removal calls pass over it
 * silently. Each removal call gathers the links to cut and leaves the work to KelTextViewRemoval,
 * a friend that can reach the private state here.
 */
#include "KelTextViewGraphContainer.h"

#include <string>

#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelNavigAdaptor.h"
#include "KelTextViewGraphLink.h"
#include "KelTextViewGraphNode.h"
#include "KelTextViewNotifications.h"
#include "KelTextViewRemoval.h"
#include "KelViewElementOf.h"
#include "TIEKelIGraphFactory.h"

KEL_IMPLEMENT_CLASS(KelTextViewGraphContainer, KelIGraphContainer, KelTypeOfClass_DataExtension, "KelNull",
                    "ArborixTextView")

namespace {

constexpr const char* kSource = "view/KelTextViewGraphContainer";

std::string NameOf(const KelTextViewGraphNode* node) {
  return node ? KelTextViewJournal::NodeName(node->GetNumber()) : std::string("unknown node");
}

std::string NameOf(const KelTextViewGraphLink* link) {
  return link ? KelTextViewJournal::LinkName(link->GetNumber()) : std::string("unknown link");
}

// The removal notification the view publishes. A dispatch asks its kind once per callback, with
// the name a subscriber gave, mostly a class name of its own chain: the chain is walked here by
// address, inline, before the runtime's full comparison.
class RemovedNotice final : public KelTextViewRemovedNotification {
 public:
  int IsAKindOf(const char* name) const override {
    for (const KelMetaClass* kind = _meta; kind; kind = kind->GetMetaObjectOfBaseClass())
      if (kind->GetName() == name) return 1;
    // Reached when no address matched, which does not yet mean no: the same name may be stored at
    // another address, so the full comparison decides.
    return _meta->IsAKindOf(name);
  }

 private:
  KelMetaClass* const _meta = KelTextViewRemovedNotification::MetaObject();
};

}  // namespace

void KelTextViewGraphContainer::RegisterBindings() {
  KelBindSelf<KelTextViewGraphContainer, KelIGraphContainer>();
  KelBindTie<TIEKelIGraphFactory<KelTextViewGraphContainer>>();
}

KelTextViewGraphContainer::~KelTextViewGraphContainer() { Clear(); }

void KelTextViewGraphContainer::Configure(const KelTextViewOptions& options, KelMetaClass* nodeClass,
                                          KelMetaClass* linkClass) {
  _options = options;
  _journal = KelTextViewJournal(options.journal);
  _nodeMaker = KelNavigBlockMaker(nodeClass, IID_KelIGraphNode);
  _linkMaker = KelNavigBlockMaker(linkClass, IID_KelIGraphLink);
}

KelTextViewGraphNode* KelTextViewGraphContainer::NodeOf(KelBaseUnknown* element) {
  return KelViewElementOf<KelTextViewGraphNode, KelIGraphNode>(element);
}

KelTextViewGraphLink* KelTextViewGraphContainer::LinkOf(KelBaseUnknown* element) {
  return KelViewElementOf<KelTextViewGraphLink, KelIGraphLink>(element);
}

KelNotification* KelTextViewGraphContainer::RemovedNotification() {
  if (!_removed) _removed = KelMake<RemovedNotice>();
  return _removed.get();
}

// A node counts as held while its `_container` is this one, so a node of another view fails the
// test as well as one that left. The removal calls give a null `operation` to make the check
// silent.
KelTextViewGraphNode* KelTextViewGraphContainer::Held(KelBaseUnknown* element, const char* operation) const {
  KelTextViewGraphNode* node = NodeOf(element);
  if (node && node->_container == this) return node;
  if (operation) ReportNotHeld(node, operation);
  return nullptr;
}

void KelTextViewGraphContainer::ReportNotHeld(const KelTextViewGraphNode* node, const char* operation) {
  const std::string text = std::string(operation) + ": " + (node ? NameOf(node) + " has left" : "the node is not one") +
                           " of this view; make the node with this view's factory and keep it in the view";
  KelSysCheckFailureSimple(text.c_str(), kSource, __LINE__);
}

// Takes constant time by moving the last node into the freed slot, which costs the table its
// order: forgetting A in A, B, C leaves C, B with C's `_slot` now 0. When the node is itself the
// last one, the two assignments change nothing and only the pop counts. `_slot` must match the
// node's index in `_nodes` on entry.
void KelTextViewGraphContainer::Forget(KelTextViewGraphNode* node) {
  KelTextViewGraphNode* last = _nodes.back();
  _nodes[node->_slot] = last;
  last->_slot = node->_slot;
  _nodes.pop_back();
}

// Each link sits in the child list of one father, so walking the held nodes meets it once. The
// order follows the node table, not the creation numbers. Links() may close holes on the way, so
// even this const call can renumber positions.
std::vector<KelTextViewGraphLink*> KelTextViewGraphContainer::LinkTable() const {
  std::vector<KelTextViewGraphLink*> links;
  links.reserve(_linkCount);
  for (KelTextViewGraphNode* node : _nodes)
    for (KelTextViewGraphLink* link : node->_children.Links()) links.push_back(link);
  return links;
}

// The reference added here belongs to the caller, who has to release it.
KelIGraphContainer* KelTextViewGraphContainer::GetFactoryContainer() {
  AddRef();
  return this;
}

// Counts creations rather than nodes still held, so it is also the highest node number given out.
int KelTextViewGraphContainer::GetNbCreatedNodes() { return static_cast<int>(_nodesMade); }

// The father is not linked here: it only decides whether the node is made for the root and what
// the journal says. The link comes from a separate CreateGraphLink call. If the maker gives null,
// the method returns before a number or a table slot is used.
KelIGraphNode* KelTextViewGraphContainer::CreateGraphNode(const KelIGraphNode_var& father, KelNavigInstance* instance,
                                                          int extensionMode) {
  KelTextViewGraphNode* node;
  KelIGraphNode* graphNode = KelMakeViewElement<KelTextViewGraphNode, KelIGraphNode>(
      _nodeMaker, node, "CreateGraphNode",
      " does not answer KelIGraphNode with the text view's node; bind no other node extension to it", kSource,
      __LINE__);
  if (!graphNode) return nullptr;
  node->_container = this;
  node->_instance = instance;
  node->SetExtensionMode(extensionMode);
  node->_number = ++_nodesMade;
  // Read before the push_back, so it is the index the node is about to take: with 3 nodes in the
  // table the new one gets slot 3. Forget relies on this match.
  node->_slot = static_cast<std::uint32_t>(_nodes.size());
  node->Set(KelTextViewGraphNode::MadeForRoot, !father);
  _nodes.push_back(node);
  if (_journal.IsOn()) NoteCreated(node, father, extensionMode);
  return graphNode;
}

KelIGraphLink* KelTextViewGraphContainer::CreateGraphLink(const KelIGraphNode_var& father,
                                                          const KelIGraphNode_var& child) {
  // Both ends are looked up before the test, so a call with two bad nodes reports both.
  KelTextViewGraphNode* from = Held(father, "CreateGraphLink (father)");
  KelTextViewGraphNode* to = Held(child, "CreateGraphLink (child)");
  if (!from || !to) return nullptr;
  // Checked before the link is made, so a refused second father leaves both nodes' lists and the
  // link count untouched.
  if (!_options.acceptsSeveralFathers && !to->_fathers.Empty()) {
    ReportSecondFather(to);
    return nullptr;
  }
  KelTextViewGraphLink* link;
  KelIGraphLink* graphLink = KelMakeViewElement<KelTextViewGraphLink, KelIGraphLink>(
      _linkMaker, link, "CreateGraphLink",
      " does not answer KelIGraphLink with the text view's link; bind no other link extension to it", kSource,
      __LINE__);
  if (!graphLink) return nullptr;
  link->_father = from;
  link->_child = to;
  link->_number = ++_linksMade;
  // The same link goes into both lists, the father's for drawing and LinkTable, the child's for
  // the single-father check and for RemoveGraphNode.
  from->_children.Append(link);
  to->_fathers.Append(link);
  ++_linkCount;
  if (_journal.IsOn()) NoteCreated(link, from, to);
  return graphLink;
}

void KelTextViewGraphContainer::NoteCreated(const KelTextViewGraphNode* node, KelBaseUnknown* father,
                                            int extensionMode) {
  _journal.Add("CreateGraphNode(" + NameOf(node) + ", " +
               (father ? "father " + NameOf(NodeOf(father)) : std::string("no father")) + ", mode " +
               std::to_string(extensionMode) + ")");
}

void KelTextViewGraphContainer::NoteCreated(const KelTextViewGraphLink* link, const KelTextViewGraphNode* from,
                                            const KelTextViewGraphNode* to) {
  _journal.Add("CreateGraphLink(" + NameOf(link) + ", " + NameOf(from) + " -> " + NameOf(to) + ")");
}

void KelTextViewGraphContainer::NoteAdded(const KelTextViewGraphNode* node) {
  _journal.Add("AddGraphNode(" + NameOf(node) + ")");
}

void KelTextViewGraphContainer::ReportSecondFather(const KelTextViewGraphNode* child) {
  const std::string text = "CreateGraphLink: " + NameOf(child) +
                           " already has a father and this view does not accept several fathers; make "
                           "a new node for the second place";
  KelSysCheckFailureSimple(text.c_str(), kSource, __LINE__);
}

// Adding a node twice is harmless: the Root mark keeps it from entering `_roots` a second time. A
// node made under a father only gets its Added mark. Roots stand in the order they were first
// added, not the order they were made.
void KelTextViewGraphContainer::AddGraphNode(const KelIGraphNode_var&, const KelIGraphNode_var& node) {
  KelTextViewGraphNode* added = Held(node, "AddGraphNode");
  if (!added) return;
  if (_journal.IsOn()) NoteAdded(added);
  added->Set(KelTextViewGraphNode::Added, true);
  if (added->Has(KelTextViewGraphNode::MadeForRoot) && !added->Has(KelTextViewGraphNode::Root)) {
    added->Set(KelTextViewGraphNode::Root, true);
    _roots.push_back(added);
  }
}

// Removing what already left the view is no error: the library may tidy up after a removal.
void KelTextViewGraphContainer::RemoveChildLinks(const KelIGraphNode_var& node) {
  KelTextViewGraphNode* father = Held(node, nullptr);
  // Named through NodeOf rather than `father`, so a node that already left is still journaled by
  // its number; the line is written even when nothing gets removed.
  if (_journal.IsOn()) _journal.Add("RemoveChildLinks(" + NameOf(NodeOf(node)) + ")");
  if (!father || father->_children.Empty()) return;
  const KelTextViewChildLinks::Range links = father->_children.Links();
  // Copied because a Range is valid only until the list changes, and taking the links out changes
  // it.
  const std::vector<KelTextViewGraphLink*> cut(links.begin(), links.end());
  KelTextViewRemoval(*this).TakeOutBelow(cut, nullptr, father);
}

void KelTextViewGraphContainer::RemoveChildLink(const KelIGraphLink_var& link) {
  KelTextViewGraphLink* removed = LinkOf(link);
  if (_journal.IsOn()) _journal.Add("RemoveChildLink(" + NameOf(removed) + ")");
  // A link without a father, or whose father is not held by this container, is already out of this
  // view, so there is nothing to cut.
  if (!removed || !removed->_father || removed->_father->_container != this) return;
  KelTextViewRemoval(*this).TakeOutBelow({removed}, nullptr, removed->_father);
}

void KelTextViewGraphContainer::RemoveGraphNode(const KelIGraphNode_var& node) {
  KelTextViewGraphNode* removed = Held(node, nullptr);
  if (_journal.IsOn()) _journal.Add("RemoveGraphNode(" + NameOf(NodeOf(node)) + ")");
  if (!removed) return;
  // A node may hang below several fathers, so the links to all of them are cut. A root without
  // fathers gives an empty list, which is why the node itself is passed along too.
  const std::vector<KelTextViewGraphLink*> cut = removed->_fathers.Copy();
  KelTextViewRemoval(*this).TakeOutBelow(cut, removed, nullptr);
}

// Gives null rather than an empty list when there are no roots. Otherwise the list is newly
// allocated on each call and handed over to the caller.
KelListValKelBaseUnknown_var* KelTextViewGraphContainer::GetRootNodes() {
  if (_roots.empty()) return nullptr;
  auto* roots = new KelListValKelBaseUnknown_var(static_cast<int>(_roots.size()));
  for (KelTextViewGraphNode* root : _roots) roots->Append(KelBaseUnknown_var(root->GetImpl(0)));
  return roots;
}

int KelTextViewGraphContainer::AcceptsSeveralFathers() { return _options.acceptsSeveralFathers ? 1 : 0; }

// Draws nothing; the call is only counted and journaled, as the text is made on demand by the
// view's Render.
void KelTextViewGraphContainer::UpdateView() {
  ++_updateViewCount;
  _journal.Add("UpdateView()");
}

int KelTextViewGraphContainer::OnLinkSelect() {
  ++_onLinkSelectCount;
  _journal.Add("OnLinkSelect()");
  return 0;
}

void KelTextViewGraphContainer::Clear() {
  // A subscriber may make nodes while the others leave: they go too. Links always hang from nodes.
  while (!_nodes.empty()) KelTextViewRemoval(*this).TakeOutAll();
  // Swapping with an empty vector gives the memory back, which clear() would not do. Calling Clear
  // again, as the destructor does, finds no node and skips the loop.
  std::vector<KelTextViewGraphNode*>().swap(_roots);
  std::vector<KelTextViewGraphNode*>().swap(_nodes);
}
