// KelQtTreeModel: the Qt item model of a KelQtTreeView: one column, one row per node of the
// tree, the rows below a node being its child links in order. Its rows change only through the
// view's container (KelQtTreeGraphContainer), which brackets each change with the model's begin
// and end calls. Besides the display text it answers the icon (as a theme icon and by name), the
// short help as tool tip, and the node's display state.
//
//   KelQtTreeView view;
//   QAbstractItemModel* model = view.model();          // the KelQtTreeModel
//   model->data(model->index(0, 0), Qt::DisplayRole);   // the first root's text
#ifndef KelQtTreeModel_H
#define KelQtTreeModel_H

#include <QtCore/QAbstractItemModel>

class KelQtTreeGraphContainer;
class KelQtTreeGraphNode;

class KelQtTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Role {
    IconNameRole = Qt::UserRole + 1,  // the icon name the library gave, a QString
    DisplayStateRole,                 // KelIGraphNode's display state, an int
  };

  explicit KelQtTreeModel(QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // A collapsed node that shows its activator has children to the widget before it has rows:
  // they are made when the user expands it.
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The view's node of a row, or null; and the row of a node, invalid when it is no row.
  KelQtTreeGraphNode* NodeAt(const QModelIndex& index) const;
  QModelIndex IndexOf(const KelQtTreeGraphNode* node) const;

 signals:
  // The library expanded, collapsed, hid or showed the node of this row.
  void NodeStateChanged(const QModelIndex& index);
  // The library selected the node of this row: mode 2 alone, 1 in addition, 0 not any more.
  void SelectionRequested(const QModelIndex& index, int mode);

 private:
  friend class KelQtTreeGraphContainer;

  KelQtTreeGraphContainer* _container = nullptr;  // set by the container, cleared when it lets go
};

#endif
