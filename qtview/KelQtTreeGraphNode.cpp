/*
 * Keeps one row's state and answers the engine's questions about it: its text, icon, help, flags
 * and neighbouring links. A setter that the widget must follow stores the value first and then
 * tells the container, so whoever reads the node in answer finds the new value. An unchanged text,
 * icon, help, display state or hidden flag stops before the container; Select is passed on each
 * time. Once the container is null, setters still store and only the telling is dropped.
 */
#include "KelQtTreeGraphNode.h"

#include <QtCore/Qt>

#include <algorithm>

#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelINavigElement.h"
#include "KelQtTreeGraphContainer.h"
#include "KelQtTreeGraphLink.h"
#include "KelQtTreeNotifications.h"

KEL_IMPLEMENT_CLASS(KelQtTreeGraphNode, KelIGraphNode, KelTypeOfClass_DataExtension, "KelNull", "ArborixQtTree")

namespace {

// The node keeps plain pointers, so a link handed out gets its own reference here, which the
// caller must release; a null link passes through.
KelIGraphLink* WithReference(KelQtTreeGraphLink* link) {
  if (link) link->AddRef();
  return link;
}

}  // namespace

void KelQtTreeGraphNode::RegisterBindings() {
  KelBindSelf<KelQtTreeGraphNode, KelIGraphNode>();
  KelBindTie<TIEKelQtTreeElementEvents<KelQtTreeGraphNode>>();
}

KelQtTreeGraphNode* KelQtTreeGraphNode::Father() const { return _fatherLink ? _fatherLink->Father() : nullptr; }

KelIGraphContainer* KelQtTreeGraphNode::GetGraphContainer() {
  if (!_container) return nullptr;
  _container->AddRef();
  return _container;
}

int KelQtTreeGraphNode::GetNbFatherLinks() { return _fatherLink ? 1 : 0; }

// Link positions count from 1 and a node has one father link at most, so any index but 1 gives
// null.
KelIGraphLink* KelQtTreeGraphNode::GetFatherLink(int index) {
  return index == 1 ? WithReference(_fatherLink) : nullptr;
}

int KelQtTreeGraphNode::GetNbChildLinks() { return static_cast<int>(_children.size()); }

KelIGraphLink* KelQtTreeGraphNode::GetChildLink(int index) {
  if (index < 1 || index > GetNbChildLinks()) return nullptr;
  return WithReference(_children[static_cast<std::size_t>(index - 1)]);
}

// Fills at most count slots from position first, counted from 1: with 5 children, first 4 and
// count 10 write children 4 and 5 and return 2. Unlike GetChildLink, it adds no reference to what
// it hands out.
int KelQtTreeGraphNode::GetChildNodes(int first, int count, KelBaseUnknown** nodes) {
  if (first < 1 || count < 1 || static_cast<std::size_t>(first) > _children.size()) return 0;
  const std::size_t begin = static_cast<std::size_t>(first) - 1;
  // Added as std::size_t, so that a count near the int limit cannot overflow before it is cut to
  // the end of the list.
  const std::size_t end = std::min(_children.size(), begin + static_cast<std::size_t>(count));
  for (std::size_t k = begin; k < end; ++k) {
    // A link without a child still takes its slot, as null, which keeps slots in step with
    // positions.
    KelQtTreeGraphNode* child = _children[k]->Child();
    *nodes++ = child ? child->GetImpl(0) : nullptr;
  }
  return static_cast<int>(end - begin);
}

// Turns the table's positions, counted from 1, into rows counted from 0: 3 1 2 becomes 2 0 1. The
// whole table is checked before the container is called, so a bad one moves nothing.
void KelQtTreeGraphNode::ReorderChildLinks(KelRawCollint& newPositions) {
  const int count = GetNbChildLinks();
  bool valid = newPositions.Size() == count;
  std::vector<int> newRows(valid ? count : 0);
  std::vector<bool> taken(newRows.size(), false);
  for (int k = 1; valid && k <= count; ++k) {
    const int position = newPositions[k];
    // The range is tested before taken is indexed. With count entries in range and none repeated,
    // no position can be missing, so that needs no test of its own.
    valid = position >= 1 && position <= count && !taken[position - 1];
    if (!valid) break;
    taken[position - 1] = true;
    newRows[k - 1] = position - 1;
  }
  if (!valid) {
    KelSysCheckFailureSimple(
        "ReorderChildLinks: the table must hold each position from 1 to the number of child links exactly "
        "once; the child links keep their order",
        "qtview/KelQtTreeGraphNode", __LINE__);
    return;
  }
  if (_container) _container->MoveRows(this, newRows);
}

void KelQtTreeGraphNode::SetText(const KelListValKelUnicodeString* strings) {
  static const KelListValKelUnicodeString none;
  const KelListValKelUnicodeString& text = strings ? *strings : none;
  if (text == _text) {
    // Tells the node's element that the text did not change.
    KelINavigElement_var element(this);
    if (element) element->SetMarked(0);
    return;
  }
  _text = text;
  // Derived from _text and renewed with it, because the item model reads only the joined form.
  _displayText = KelJoinedText(text);
  if (_container) _container->DataChanged(this, Qt::DisplayRole);
}

const KelListValKelUnicodeString& KelQtTreeGraphNode::GetText() { return _text; }

void KelQtTreeGraphNode::SetIcon(const char* iconName) {
  const char* name = iconName ? iconName : "";
  if (_icon == name) return;
  _icon = name;
  if (_container) _container->DataChanged(this, Qt::DecorationRole);
}

const char* KelQtTreeGraphNode::GetIcon() { return _icon.c_str(); }

// The flag is set before the container is told: KelQtTreeView::selectionChanged publishes only for
// rows whose flag is off, so the engine's own selection does not come back as a user's gesture.
void KelQtTreeGraphNode::Select(int mode) {
  Set(Selected, mode != 0);
  if (_container) _container->SelectionChanged(this, mode);
}

int KelQtTreeGraphNode::IsSelected() { return Has(Selected) ? 1 : 0; }

int KelQtTreeGraphNode::GetDisplayState() { return _displayState; }

int KelQtTreeGraphNode::IsActivatorShown() { return ShowsActivator() ? 1 : 0; }

void KelQtTreeGraphNode::SetHighlight(int on) { Set(Highlighted, on != 0); }

int KelQtTreeGraphNode::IsHighlighted() { return Has(Highlighted) ? 1 : 0; }

void KelQtTreeGraphNode::SetShortHelp(const KelUnicodeString& help) {
  if (help == _shortHelp) return;
  _shortHelp = help;
  if (_container) _container->DataChanged(this, Qt::ToolTipRole);
}

const KelUnicodeString& KelQtTreeGraphNode::GetShortHelp() { return _shortHelp; }

int KelQtTreeGraphNode::IsRoot() { return Has(Root) ? 1 : 0; }

int KelQtTreeGraphNode::GetLevel() {
  int level = 0;
  for (const KelQtTreeGraphNode* node = Father(); node; node = node->Father()) ++level;
  return level;
}

void KelQtTreeGraphNode::SetDisplayState(int state) {
  // Other bits are dropped, so a state that differs only in those counts as unchanged.
  const int shown = state & (Expanded | ActivatorHidden);
  if (shown == _displayState) return;
  _displayState = shown;
  if (_container) _container->StateChanged(this);
}

int KelQtTreeGraphNode::IsExpanded() { return (_displayState & Expanded) ? 1 : 0; }

void KelQtTreeGraphNode::SetUserData(void* data) { _userData = data; }

void* KelQtTreeGraphNode::GetUserData() { return _userData; }

// The loop needs each row above to be expanded and not hidden, and leaves node at the top of the
// chain; a branch whose top is not among the roots gives 0.
int KelQtTreeGraphNode::IsShown() {
  if (!_container || Has(Hidden)) return 0;
  const KelQtTreeGraphNode* node = this;
  for (const KelQtTreeGraphNode* father = Father(); father; node = father, father = father->Father())
    if (!(father->_displayState & Expanded) || father->Has(Hidden)) return 0;
  return node->Has(Root) ? 1 : 0;
}

void KelQtTreeGraphNode::SetEditable(int editable) { Set(Editable, editable != 0); }

int KelQtTreeGraphNode::IsEditable() { return Has(Editable) ? 1 : 0; }

void KelQtTreeGraphNode::SetHidden(int hidden) {
  if (Has(Hidden) == (hidden != 0)) return;
  Set(Hidden, hidden != 0);
  if (_container) _container->StateChanged(this);
}

int KelQtTreeGraphNode::IsHidden() { return Has(Hidden) ? 1 : 0; }
