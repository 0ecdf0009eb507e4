/*
 * Keeps one node of the graph: its text, flags, links both ways and the extras few nodes need. A
 * node whose container is null still takes settings, but journals nothing. Level and visibility
 * are not stored: they are worked out on demand by walking up the father links. Those walks put a
 * mark bit in the nodes themselves, so two of them must not overlap.
 */
#include "KelTextViewGraphNode.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelIGraphNodeInit.h"
#include "KelINavigElement.h"
#include "KelNavigAdaptor.h"
#include "KelTextViewElementEvents.h"
#include "KelTextViewGraphContainer.h"
#include "KelTextViewGraphLink.h"

KEL_IMPLEMENT_CLASS(KelTextViewGraphNode, KelIGraphNode, KelTypeOfClass_DataExtension, "KelNull", "ArborixTextView")

namespace {

template <class T>
class TIEKelTextViewGraphNodeInit : public KelTie<KelIGraphNodeInit, T> {
 public:
  using KelTie<KelIGraphNodeInit, T>::KelTie;
  void InitGraphNode(KelNavigInstance* instance) override { this->Impl()->InitGraphNode(instance); }
};

// Whether a node answers KelIGraphNodeInit is a setting of its view: once a view wants it, the
// binding is there and its creator declines for nodes of views that do not.
KelBaseUnknown* CreateInitTie(KelBaseUnknown* implementation) {
  // The cast holds because RegisterInitBinding registers this creator against the node class's own
  // meta object.
  auto* node = static_cast<KelTextViewGraphNode*>(implementation);
  KelTextViewGraphContainer* container = node->GetContainer();
  if (!container || !container->Options().nodesAnswerInit) return nullptr;
  return new TIEKelTextViewGraphNodeInit<KelTextViewGraphNode>(node);
}

// Icon names are few and shared by many nodes: each node keeps a pointer into this table, which
// lives as long as the process so that a node outliving its view still has its name.
const char* InternIcon(const char* name) {
  // Entries are never erased, and an unordered_set does not move its elements when it rehashes, so
  // a c_str() handed out stays valid. A null name shares the entry of the empty one.
  static auto* names = new std::unordered_set<std::string>;
  return names->insert(name ? name : "").first->c_str();
}

KelIGraphLink* WithReference(KelTextViewGraphLink* link) {
  link->AddRef();
  return link;
}

}  // namespace

void KelTextViewGraphNode::RegisterBindings() {
  KelNavigBlockAdaptor::HoldInBlocks<KelTextViewGraphNode>();  // made in its component's block
  KelBindSelf<KelTextViewGraphNode, KelIGraphNode>();
  KelBindTie<TIEKelTextViewElementEvents<KelTextViewGraphNode>>();
}

void KelTextViewGraphNode::RegisterInitBinding() {
  static std::once_flag bound;
  std::call_once(bound, [] {
    KelFillDictionary::Register(MetaObject(), KelIGraphNodeInit::MetaObject(), &CreateInitTie, nullptr, KelBinding_Tie);
  });
}

KelTextViewJournal* KelTextViewGraphNode::JournalIfOn() const {
  return _container && _container->Journal().IsOn() ? &_container->Journal() : nullptr;
}

void KelTextViewGraphNode::NoteText(const KelListValKelUnicodeString& text) const {
  Note("SetText", KelJoinedText(text));
}

void KelTextViewGraphNode::Note(const char* operation, int argument) const {
  Note(operation, std::to_string(argument));
}

// The inner parentheses make the first + work on a std::string; without them two plain character
// pointers would be added, which does not compile. The journal pointer is not tested here, so
// callers test JournalIfOn() first.
void KelTextViewGraphNode::Note(const char* operation, const std::string& argument) const {
  JournalIfOn()->Add(operation + ("(" + KelTextViewJournal::NodeName(_number) + ", ") + argument + ")");
}

KelIGraphContainer* KelTextViewGraphNode::GetGraphContainer() {
  if (!_container) return nullptr;
  _container->AddRef();
  return _container;
}

int KelTextViewGraphNode::GetNbFatherLinks() { return static_cast<int>(_fathers.Size()); }

// Indexes start at 1: index 1 reads At(0), while 0 or anything past the count gives null. The
// caller owns a reference on the link returned.
KelIGraphLink* KelTextViewGraphNode::GetFatherLink(int index) {
  if (index < 1 || index > GetNbFatherLinks()) return nullptr;
  return WithReference(_fathers.At(static_cast<std::size_t>(index - 1)));
}

int KelTextViewGraphNode::GetNbChildLinks() { return static_cast<int>(_children.Size()); }

KelIGraphLink* KelTextViewGraphNode::GetChildLink(int index) {
  // The range is taken once, so the bound check and the read see the same table.
  const KelTextViewChildLinks::Range links = _children.Links();
  if (index < 1 || static_cast<std::size_t>(index) > links.size()) return nullptr;
  return WithReference(links[static_cast<std::size_t>(index) - 1]);
}

// Fills the caller's array, which needs room for `count` pointers, and returns how many were
// written. With 5 child links, first 4 and count 10, begin is 3 and end is min(5, 13) = 5, so 2
// are written. Unlike GetChildLink, it adds no reference to what it hands out.
int KelTextViewGraphNode::GetChildNodes(int first, int count, KelBaseUnknown** nodes) {
  const KelTextViewChildLinks::Range links = _children.Links();
  if (first < 1 || count < 1 || static_cast<std::size_t>(first) > links.size()) return 0;
  const std::size_t begin = static_cast<std::size_t>(first) - 1;
  const std::size_t end = std::min(links.size(), begin + static_cast<std::size_t>(count));
  for (std::size_t k = begin; k < end; ++k) {
    KelTextViewGraphNode* child = links[k]->_child;
    *nodes++ = child ? child->GetImpl(0) : nullptr;
  }
  return static_cast<int>(end - begin);
}

// Entry k of the table is the new position of the k-th link, not the link to put at k: links A B C
// with the table 3 1 2 become B C A. The new order is built aside, so a rejected table leaves the
// links untouched.
void KelTextViewGraphNode::ReorderChildLinks(KelRawCollint& newPositions) {
  const int count = GetNbChildLinks();
  bool valid = newPositions.Size() == count;
  std::vector<KelTextViewGraphLink*> reordered(valid ? count : 0, nullptr);
  for (int k = 1; valid && k <= count; ++k) {
    const int position = newPositions[k];
    // As many entries as links, each in range and none landing on a filled slot, means that every
    // slot is filled once. The range test comes first because it guards the index into
    // `reordered`.
    valid = position >= 1 && position <= count && !reordered[position - 1];
    if (valid) reordered[position - 1] = _children.At(static_cast<std::size_t>(k - 1));
  }
  if (KelTextViewJournal* journal = JournalIfOn()) {
    std::string entry = "ReorderChildLinks(" + KelTextViewJournal::NodeName(_number) + ",";
    for (int position : newPositions) entry += " " + std::to_string(position);
    journal->Add(entry + (valid ? ")" : ") rejected"));
  }
  if (!valid) {
    KelSysCheckFailureSimple(
        "ReorderChildLinks: the table must hold each position from 1 to the number of child links exactly "
        "once; the child links keep their order",
        "view/KelTextViewGraphNode", __LINE__);
    return;
  }
  _children.Replace(reordered);
  if (_container) ++_container->_reorderCount;
}

void KelTextViewGraphNode::SetText(const KelListValKelUnicodeString* strings) {
  const KelListValKelUnicodeString& text = strings ? *strings : NoText();
  if (JournalIfOn()) NoteText(text);
  // An unchanged text is journalled but not stored again; the element is told instead.
  if (_text.Holds(text)) {
    TellTextKept();
    return;
  }
  _text.Assign(text);
  // Needed only once GetText has built its list; before that, the first GetText unpacks the
  // current text.
  if (_extras && _extras->textListed) KeepListedText(text);
}

const KelListValKelUnicodeString& KelTextViewGraphNode::NoText() {
  static const KelListValKelUnicodeString none;
  return none;
}

void KelTextViewGraphNode::TellTextKept() {
  // Tells the node's element that the text did not change.
  KelINavigElement_var element(this);
  if (element) element->SetMarked(0);
}

void KelTextViewGraphNode::KeepListedText(const KelListValKelUnicodeString& text) { _extras->listedText = text; }

void KelTextViewGraphNode::ExtrasDeleter::operator()(Extras* extras) const { delete extras; }

// The reference returned points into the extras, so a later SetText changes what its holder reads.
const KelListValKelUnicodeString& KelTextViewGraphNode::GetText() {
  Extras& extras = MakeExtras();
  if (!extras.textListed) {
    extras.listedText = _text.Listed();
    extras.textListed = true;
  }
  return extras.listedText;
}

KelTextViewGraphNode::Extras& KelTextViewGraphNode::MakeExtras() {
  if (!_extras) _extras.reset(new Extras);
  return *_extras;
}

void KelTextViewGraphNode::SetIcon(const char* iconName) {
  const char* icon = InternIcon(iconName);
  // An empty name is already the default, so it makes no extras; where extras exist it must still
  // be written, to replace an earlier icon.
  if (*icon || _extras) MakeExtras().icon = icon;
  if (JournalIfOn()) Note("SetIcon", icon);
}

const char* KelTextViewGraphNode::GetIcon() { return _extras ? _extras->icon : ""; }

void KelTextViewGraphNode::Select(int mode) {
  // The flag keeps only zero or not, while the journal shows the value given: Select(2) reads back
  // as 1 but is noted as 2.
  Set(Selected, mode != 0);
  if (JournalIfOn()) Note("Select", mode);
}

int KelTextViewGraphNode::IsSelected() { return Has(Selected) ? 1 : 0; }

int KelTextViewGraphNode::GetDisplayState() { return DisplayState(); }

int KelTextViewGraphNode::IsActivatorShown() { return (DisplayState() & ActivatorHidden) ? 0 : 1; }

void KelTextViewGraphNode::SetHighlight(int on) {
  Set(Highlighted, on != 0);
  if (JournalIfOn()) Note("SetHighlight", on);
}

int KelTextViewGraphNode::IsHighlighted() { return Has(Highlighted) ? 1 : 0; }

void KelTextViewGraphNode::SetShortHelp(const KelUnicodeString& help) {
  if (!help.IsEmpty() || _extras) MakeExtras().shortHelp = help;
  if (JournalIfOn()) Note("SetShortHelp", help.Str());
}

const KelUnicodeString& KelTextViewGraphNode::GetShortHelp() {
  // Static, because a reference is returned and a node without extras has no string of its own to
  // refer to.
  static const KelUnicodeString none;
  return _extras ? _extras->shortHelp : none;
}

int KelTextViewGraphNode::IsRoot() { return Has(Root) ? 1 : 0; }

// Depth first, with an explicit stack. `visit` must not start another marking walk, such as
// GetLevel, which would take these marks for its own.
template <class Visit>
bool KelTextViewGraphNode::ForEachAncestor(Visit visit) {
  // Each ancestor is visited once, however many chains lead to it, and the walk ends on cycles.
  std::vector<KelTextViewGraphNode*> seen;
  std::vector<KelTextViewGraphNode*> stack;
  auto push_fathers = [&](KelTextViewGraphNode* node) {
    for (KelTextViewGraphLink* link : node->_fathers) {
      KelTextViewGraphNode* father = link->_father;
      if (father == this || father->Has(Mark)) continue;
      // Marked when pushed rather than when visited, so a father reached through two children is
      // stacked only once.
      father->Set(Mark, true);
      seen.push_back(father);
      stack.push_back(father);
    }
  };
  push_fathers(this);
  bool completed = true;
  while (completed && !stack.empty()) {
    KelTextViewGraphNode* node = stack.back();
    stack.pop_back();
    completed = visit(node);
    if (completed && !node->Has(Root)) push_fathers(node);
  }
  // Runs after an early stop too; `seen` is needed because visited nodes have already left the
  // stack.
  for (KelTextViewGraphNode* node : seen) node->Set(Mark, false);
  return completed;
}

int KelTextViewGraphNode::GetLevel() {
  // Breadth first up the fathers: the first node met that is a root, or has no father, is the
  // nearest top.
  if (Has(Root) || _fathers.Empty()) return 0;
  std::vector<KelTextViewGraphNode*> level{this};
  std::vector<KelTextViewGraphNode*> seen{this};
  // The start node is marked as well, so a cycle leading back to it is not followed again.
  Set(Mark, true);
  int depth = 0;
  bool found = false;
  while (!found && !level.empty()) {
    std::vector<KelTextViewGraphNode*> next;
    for (KelTextViewGraphNode* node : level)
      for (KelTextViewGraphLink* link : node->_fathers) {
        KelTextViewGraphNode* father = link->_father;
        if (father->Has(Mark)) continue;
        father->Set(Mark, true);
        seen.push_back(father);
        next.push_back(father);
        // Each pass handles one whole ring of fathers. For a chain root, B, C, the call on C meets
        // B in the first ring and the root in the second, giving 2; a second father that is itself
        // a root would give 1.
        found = found || father->Has(Root) || father->_fathers.Empty();
      }
    ++depth;
    level.swap(next);
  }
  for (KelTextViewGraphNode* node : seen) node->Set(Mark, false);
  // Only a cycle that no chain leaves towards a top gets here.
  return found ? depth : 0;
}

void KelTextViewGraphNode::SetDisplayState(int state) {
  // Bits of `state` other than the two display bits are dropped here, though the journal shows the
  // value as given.
  SetDisplayBits(state);
  if (JournalIfOn()) Note("SetDisplayState", state);
}

int KelTextViewGraphNode::IsExpanded() { return (DisplayState() & Expanded) ? 1 : 0; }

void KelTextViewGraphNode::SetUserData(void* data) {
  if (data || _extras) MakeExtras().userData = data;
}

void* KelTextViewGraphNode::GetUserData() { return _extras ? _extras->userData : nullptr; }

// A root needs only its own flags. Any other node needs each ancestor visited to be added, not
// hidden and expanded, the root included; one that fails ends the walk and gives 0.
int KelTextViewGraphNode::IsShown() {
  if (!_container || !Has(Added) || Has(Hidden)) return 0;
  if (Has(Root)) return 1;
  // Without this, a node with no fathers would pass, since a walk that visits nothing counts as
  // completed.
  bool reachesRoot = false;
  const bool allOpen = ForEachAncestor([&](KelTextViewGraphNode* node) {
    reachesRoot = reachesRoot || node->Has(Root);
    return node->Has(Added) && !node->Has(Hidden) && (node->DisplayState() & Expanded);
  });
  return allOpen && reachesRoot ? 1 : 0;
}

void KelTextViewGraphNode::SetEditable(int editable) {
  Set(Editable, editable != 0);
  if (JournalIfOn()) Note("SetEditable", editable);
}

int KelTextViewGraphNode::IsEditable() { return Has(Editable) ? 1 : 0; }

void KelTextViewGraphNode::SetHidden(int hidden) {
  // Only this node's flag changes: IsShown reads it on the ancestors, so nodes below need no
  // update.
  Set(Hidden, hidden != 0);
  if (JournalIfOn()) Note("SetHidden", hidden);
}

int KelTextViewGraphNode::IsHidden() { return Has(Hidden) ? 1 : 0; }

void KelTextViewGraphNode::InitGraphNode(KelNavigInstance* instance) {
  _instance = instance;
  // Kept apart from the pointer, so WasInitialised tells a call with a null instance from no call
  // at all.
  Set(Initialised, true);
  if (KelTextViewJournal* journal = JournalIfOn())
    journal->Add("InitGraphNode(" + KelTextViewJournal::NodeName(_number) + ")");
}
