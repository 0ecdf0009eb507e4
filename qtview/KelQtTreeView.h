// KelQtTreeView: a Qt Widgets tree view driven by the engine. It is a QTreeView over its own
// item model (KelQtTreeModel) and carries the view components the engine drives: a container
// answering KelIGraphContainer and KelIGraphFactory, and nodes and links made by it. The
// default classes carry the engine's navigation extensions, so a controller over GetContainer()
// shows a working tree:
//
//   KelApplication application;
//   KelQtTreeView view;
//   KelINavigContainer_var container(view.GetContainer());
//   auto tree = KelMake<KelNavigController>(container, nullptr);  // let go of before the view
//   container->AddRoot(model);
//   application.EndTransaction();
//   view.show();
//
// What the user does reaches the engine as the view's events: expanding or collapsing a row
// publishes the expand notification on its node, activating it (double click, Enter) the action
// notification, selecting it alone the select notification, adding it to the selection the
// extended select notification. What the engine does reaches the widget as the model's change
// signals (rows inserted, moved and removed, one row's data changed), and the rows it expands,
// collapses, hides and selects are expanded, collapsed, hidden and selected in the widget.
//
// A callback that throws while it answers the user is reported with qWarning: Qt lets no
// exception through its event loop.
#ifndef KelQtTreeView_H
#define KelQtTreeView_H

#include <QtWidgets/QTreeView>

#include "KelVar.h"

class KelNotification;
class KelQtTreeGraphContainer;
class KelQtTreeModel;

class KelQtTreeView : public QTreeView {
  Q_OBJECT
 public:
  explicit KelQtTreeView(QWidget* parent = nullptr);
  // Takes everything out of the view (each element publishes its removed notification) and lets
  // go of the container.
  ~KelQtTreeView() override;
  KelQtTreeView(const KelQtTreeView&) = delete;
  KelQtTreeView& operator=(const KelQtTreeView&) = delete;

  // The container component's main object; no reference is given.
  KelBaseUnknown* GetContainer() const;
  // The view's item model, owned by the view.
  KelQtTreeModel* Model() const { return _model; }
  // How many times the engine asked the view to refresh.
  int UpdateViewCount() const;

 protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  void UserExpanded(const QModelIndex& index, bool expanded);
  void UserActivated(const QModelIndex& index);
  // Shows the row's node as the engine left it: expanded or not, hidden or not.
  void ShowState(const QModelIndex& index);
  void ShowSelection(const QModelIndex& index, int mode);
  // Publishes the notification on the row's node; gives false when a callback threw.
  bool Publish(const QModelIndex& index, const KelVar<KelNotification>& notification, const char* gesture);

  KelBaseUnknown_var _component;
  KelQtTreeGraphContainer* _container = nullptr;
  KelQtTreeModel* _model = nullptr;
};

#endif
