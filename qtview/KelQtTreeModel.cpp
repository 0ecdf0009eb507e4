/*
 * Answers the widget's reads straight from the node graph and keeps no rows of its own. Each index
 * carries its node as internal pointer; NodeAt and IndexOf convert between the two, while index
 * and parent go down through child links and up through father links. Without a container the tree
 * is empty.
 */
#include "KelQtTreeModel.h"

#include <QtGui/QIcon>

#include "KelQtTreeGraphContainer.h"
#include "KelQtTreeGraphLink.h"
#include "KelQtTreeGraphNode.h"

KelQtTreeModel::KelQtTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

KelQtTreeGraphNode* KelQtTreeModel::NodeAt(const QModelIndex& index) const {
  // An index of another model is refused, since its internal pointer need not be a node.
  return index.isValid() && index.model() == this ? static_cast<KelQtTreeGraphNode*>(index.internalPointer()) : nullptr;
}

QModelIndex KelQtTreeModel::IndexOf(const KelQtTreeGraphNode* node) const {
  if (!node || !_container || node->GetContainer() != _container) return QModelIndex();
  // Uses the row stored in the node, which must agree with the node's place in the list that
  // index() reads, or the same node would get two different indexes.
  return createIndex(node->Row(), 0, const_cast<KelQtTreeGraphNode*>(node));
}

QModelIndex KelQtTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!_container || column != 0 || row < 0) return QModelIndex();
  if (!parent.isValid()) {
    const auto& roots = _container->Roots();
    return row < static_cast<int>(roots.size()) ? createIndex(row, 0, roots[row]) : QModelIndex();
  }
  const KelQtTreeGraphNode* father = NodeAt(parent);
  if (!father || parent.column() != 0 || row >= static_cast<int>(father->Children().size())) return QModelIndex();
  return createIndex(row, 0, father->Children()[row]->Child());
}

QModelIndex KelQtTreeModel::parent(const QModelIndex& child) const {
  const KelQtTreeGraphNode* node = NodeAt(child);
  // A root has no father, so IndexOf gives the invalid index, which Qt reads as the top level.
  return node ? IndexOf(node->Father()) : QModelIndex();
}

int KelQtTreeModel::rowCount(const QModelIndex& parent) const {
  if (!_container) return 0;
  if (!parent.isValid()) return static_cast<int>(_container->Roots().size());
  const KelQtTreeGraphNode* node = NodeAt(parent);
  return node && parent.column() == 0 ? static_cast<int>(node->Children().size()) : 0;
}

int KelQtTreeModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() && parent.column() != 0 ? 0 : 1;
}

bool KelQtTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return rowCount(parent) > 0;
  const KelQtTreeGraphNode* node = NodeAt(parent);
  return node && parent.column() == 0 && (!node->Children().empty() || node->ShowsActivator());
}

QVariant KelQtTreeModel::data(const QModelIndex& index, int role) const {
  KelQtTreeGraphNode* node = NodeAt(index);
  if (!node) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(node->DisplayText());
    case Qt::DecorationRole:
      return node->IconName().empty() ? QVariant()
                                      : QVariant(QIcon::fromTheme(QString::fromStdString(node->IconName())));
    case Qt::ToolTipRole:
      return node->GetShortHelp().IsEmpty() ? QVariant() : QVariant(QString::fromStdString(node->GetShortHelp().Str()));
    // Gives the name even when the icon theme does not have it and the decoration is an empty
    // icon.
    case IconNameRole:
      return QString::fromStdString(node->IconName());
    case DisplayStateRole:
      return node->GetDisplayState();
    default:
      return QVariant();
  }
}

Qt::ItemFlags KelQtTreeModel::flags(const QModelIndex& index) const {
  // Editing is not offered, even for a node whose IsEditable gives 1, so the widget opens no
  // editor on a row.
  return NodeAt(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
