/*
 * Joins the widget and the engine in both directions. The user's gestures come in through
 * QTreeView's signals and selectionChanged and go out through Publish; the engine's changes come
 * in through the model's signals and rowsInserted and are applied by ShowState and ShowSelection.
 * Applying a change makes the widget signal again, so the node's own state decides: a signal that
 * agrees with it is not published.
 */
#include "KelQtTreeView.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QtGlobal>

#include "KelArxElementExtensions.h"
#include "KelCallbackManager.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelNavigAdaptor.h"
#include "KelQtTreeGraphContainer.h"
#include "KelQtTreeGraphLink.h"
#include "KelQtTreeGraphNode.h"
#include "KelQtTreeModel.h"
#include "KelQtTreeNotifications.h"

namespace {

constexpr const char* kContainerClass = "KelQtTreeContainer";
constexpr const char* kNodeClass = "KelQtTreeNode";
constexpr const char* kLinkClass = "KelQtTreeLink";

// The class a view main object stands for, made once on the adaptor.
KelMetaClass* StandIn(const char* name) {
  // A second view finds the class the first one registered. A class of that name that is no kind
  // of KelNavigAdaptor is passed over, because the component is made as one.
  KelMetaClass* meta = QueryMetaObject(name);
  if (meta && meta->IsAKindOf(KelNavigAdaptor::MetaObject())) return meta;
  return RetrieveMetaObject(name, KelTypeOfClass_Implementation, KelNavigAdaptor::MetaObject(), "KelNull",
                            "ArborixQtTree", sizeof(KelNavigAdaptor));
}

}  // namespace

KelQtTreeView::KelQtTreeView(QWidget* parent) : QTreeView(parent) {
  static std::once_flag bound;
  // Bindings serve the whole process, so the first view makes them for all, and before its
  // component is created: the query for KelIGraphContainer below depends on them.
  std::call_once(bound, [] {
    KelQtTreeGraphContainer::RegisterBindings();
    KelQtTreeGraphNode::RegisterBindings();
    KelQtTreeGraphLink::RegisterBindings();
    KelFillDictionary::RegisterExtension(kContainerClass, KelQtTreeGraphContainer::MetaObject());
    KelFillDictionary::RegisterExtension(kNodeClass, KelQtTreeGraphNode::MetaObject());
    KelFillDictionary::RegisterExtension(kLinkClass, KelQtTreeGraphLink::MetaObject());
    KelArxBindElementExtensions(kNodeClass, kLinkClass, kContainerClass);
  });
  _component = KelMake<KelNavigAdaptor>(StandIn(kContainerClass));
  KelIGraphContainer_var container(_component.get());
  _container = dynamic_cast<KelQtTreeGraphContainer*>(container.get());
  if (!_container)
    KelFatalErrorSimple(
        "KelQtTreeView: class KelQtTreeContainer answers KelIGraphContainer with another extension; "
        "bind no other container extension to it",
        "qtview/KelQtTreeView", __LINE__);
  _model = new KelQtTreeModel(this);
  _container->Configure(_model, StandIn(kNodeClass), StandIn(kLinkClass));
  setModel(_model);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A double click is the action event, which the engine answers by expanding or collapsing.
  setExpandsOnDoubleClick(false);
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { UserExpanded(index, true); });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { UserExpanded(index, false); });
  connect(this, &QAbstractItemView::activated, this, &KelQtTreeView::UserActivated);
  connect(_model, &KelQtTreeModel::NodeStateChanged, this, &KelQtTreeView::ShowState);
  connect(_model, &KelQtTreeModel::SelectionRequested, this, &KelQtTreeView::ShowSelection);
}

KelQtTreeView::~KelQtTreeView() {
  // Emptied while the widget and the model still stand. Qt deletes the model, a child object, only
  // in the base destructor, when _component is already gone.
  _container->Detach();
  setModel(nullptr);
}

KelBaseUnknown* KelQtTreeView::GetContainer() const { return _component.get(); }

int KelQtTreeView::UpdateViewCount() const { return _container->GetUpdateViewCount(); }

bool KelQtTreeView::Publish(const QModelIndex& index, const KelVar<KelNotification>& notification,
                            const char* gesture) {
  KelQtTreeGraphNode* node = _model->NodeAt(index);
  // A row without a node has nothing to publish and does not count as a failure.
  if (!node) return true;
  KelBaseUnknown_var publisher(node->GetImpl(0));  // alive while it publishes
  try {
    KelCallbackManager::Get().Dispatch(publisher, notification.get());
    return true;
  } catch (const std::exception& error) {
    qWarning("KelQtTreeView: the answer to the user's %s failed: %s; the tree shows what was done before the failure",
             gesture, error.what());
  } catch (...) {
    qWarning(
        "KelQtTreeView: the answer to the user's %s failed with an unknown exception; the tree shows what was "
        "done before the failure",
        gesture);
  }
  return false;
}

void KelQtTreeView::UserExpanded(const QModelIndex& index, bool expanded) {
  KelQtTreeGraphNode* node = _model->NodeAt(index);
  // The widget follows the engine too: a row already as the engine left it is no user's gesture.
  if (!node || (node->IsExpanded() != 0) == expanded) return;
  // Callbacks may change the tree while they answer. A persistent index follows the row if it
  // moves and turns invalid if it is removed.
  const QPersistentModelIndex row(index);
  // If the engine leaves the node collapsed after an expand, ShowState collapses the row again;
  // the collapsed signal this raises agrees with the node and stops at the test above.
  Publish(index, KelMake<KelQtTreeExpandNotification>(), expanded ? "expand" : "collapse");
  // The engine may refuse (a node that cannot expand): the widget shows what it decided.
  if (row.isValid()) ShowState(row);
}

void KelQtTreeView::UserActivated(const QModelIndex& index) {
  const QPersistentModelIndex row(index);
  Publish(index, KelMake<KelQtTreeActionNotification>(), "activation");
  // Reached also when a callback threw, so the row shows whatever the engine did before the
  // failure.
  if (row.isValid()) ShowState(row);
}

void KelQtTreeView::ShowState(const QModelIndex& index) {
  KelQtTreeGraphNode* node = _model->NodeAt(index);
  if (!node) return;
  // Hiding lays the whole widget out again: only a change is passed on.
  const bool hidden = node->IsHidden() != 0;
  if (isRowHidden(index.row(), index.parent()) != hidden) setRowHidden(index.row(), index.parent(), hidden);
  if (isExpanded(index) != (node->IsExpanded() != 0)) setExpanded(index, node->IsExpanded() != 0);
}

void KelQtTreeView::ShowSelection(const QModelIndex& index, int mode) {
  QItemSelectionModel* selection = selectionModel();
  if (!selection) return;
  const bool selected = selection->isSelected(index);
  // Mode 2 does nothing when this row is already the only one selected, as when the engine selects
  // the node the user has just clicked. The model has one column, so one selected index means one
  // row.
  if (mode == 2 && !(selected && selection->selectedIndexes().size() == 1))
    selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  else if (mode == 1 && !selected)
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  else if (mode == 0 && selected)
    selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void KelQtTreeView::rowsInserted(const QModelIndex& parent, int start, int end) {
  // The base class goes first, so that the widget knows the new rows before they are expanded,
  // hidden or selected.
  QTreeView::rowsInserted(parent, start, end);
  // Rows may come with rows below them (a root added with its first levels): each is shown as
  // the engine left it. A loop: trees may be far deeper than the stack.
  std::vector<QModelIndex> stack;
  for (int row = start; row <= end; ++row) stack.push_back(_model->index(row, 0, parent));
  while (!stack.empty()) {
    const QModelIndex index = stack.back();
    stack.pop_back();
    KelQtTreeGraphNode* node = _model->NodeAt(index);
    if (!node) continue;
    // A fresh row is visible and collapsed, so only nodes that differ from that need work.
    if (node->IsHidden() || node->IsExpanded()) ShowState(index);
    // Mode 1 adds to the selection; with mode 2, several selected rows arriving together would
    // clear one another.
    if (node->IsSelected()) ShowSelection(index, 1);
    // Rows below a collapsed node are visited too, since they may hold a state of their own.
    for (int row = 0, rows = _model->rowCount(index); row < rows; ++row) stack.push_back(_model->index(row, 0, index));
  }
}

void KelQtTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTreeView::selectionChanged(selected, deselected);
  // Deselecting only clears the flag; no notification goes out for it.
  for (const QModelIndex& index : deselected.indexes())
    if (KelQtTreeGraphNode* node = _model->NodeAt(index)) node->ShowSelected(false);
  // Rows the user chose; rows the engine selected are selected already.
  std::vector<QPersistentModelIndex> chosen;
  // Gathered before anything is published, and as persistent indexes, because the callbacks for
  // one row may move or remove the others.
  for (const QModelIndex& index : selected.indexes()) {
    KelQtTreeGraphNode* node = _model->NodeAt(index);
    if (node && !node->IsSelected()) chosen.emplace_back(index);
  }
  if (chosen.empty()) return;
  // Read once, since callbacks may change the selection and one gesture must publish one kind of
  // notification. Clicking B while A is selected leaves 1 index, a plain selection; Ctrl-clicking
  // B leaves 2, an extended one.
  const bool alone = selectionModel()->selectedIndexes().size() == 1;
  for (const QPersistentModelIndex& index : chosen) {
    if (!index.isValid()) continue;
    if (alone)
      Publish(index, KelMake<KelQtTreeSelectNotification>(), "selection");
    else
      Publish(index, KelMake<KelQtTreeExtSelectNotification>(), "selection");
  }
}
