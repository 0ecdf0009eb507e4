// KelQtTreeGraphContainer: the Qt tree view's extension on the container component; answers
// KelIGraphContainer and, through a TIE, KelIGraphFactory. It owns the view's state (the roots
// and a table of the nodes it holds) and makes every change to it between the item model's
// begin and end calls, so that the widget follows row by row: a new link is a row inserted, a
// reorder is rows moved, a removal is rows removed, a text or icon change is one row's data
// changed. The model is never reset, so the widget keeps its scroll position and selection.
//
// Whatever leaves the view publishes a KelQtTreeRemovedNotification on its own component once
// the rows are gone, so that the controller forgets it.
#ifndef KelQtTreeGraphContainer_H
#define KelQtTreeGraphContainer_H

#include <cstddef>
#include <vector>

#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelNotification.h"

class KelQtTreeGraphLink;
class KelQtTreeGraphNode;
class KelQtTreeModel;

class KelQtTreeGraphContainer : public KelIGraphContainer {
  KEL_DECLARE_CLASS(KelQtTreeGraphContainer)
 public:
  static KelBaseUnknown* CreateItself() { return new KelQtTreeGraphContainer; }
  // Binds the interfaces the container answers; the view calls it once.
  static void RegisterBindings();
  ~KelQtTreeGraphContainer() override;

  // KelIGraphContainer
  void AddGraphNode(const KelIGraphNode_var& unused, const KelIGraphNode_var& node) override;
  void RemoveChildLinks(const KelIGraphNode_var& node) override;
  void RemoveChildLink(const KelIGraphLink_var& link) override;
  void RemoveGraphNode(const KelIGraphNode_var& node) override;
  KelListValKelBaseUnknown_var* GetRootNodes() override;
  int AcceptsSeveralFathers() override;
  void UpdateView() override;
  int OnLinkSelect() override;

  // KelIGraphFactory, through its TIE
  KelIGraphContainer* GetFactoryContainer();
  int GetNbCreatedNodes();
  KelIGraphNode* CreateGraphNode(const KelIGraphNode_var& father, KelNavigInstance* instance, int extensionMode);
  KelIGraphLink* CreateGraphLink(const KelIGraphNode_var& father, const KelIGraphNode_var& child);

  // Set by the view before any node is made; the model is the widget's, which outlives no view.
  void Configure(KelQtTreeModel* model, KelMetaClass* nodeClass, KelMetaClass* linkClass);
  // Takes every node and link out of the view, with their notifications, and lets go of the model.
  void Detach();

  const std::vector<KelQtTreeGraphNode*>& Roots() const { return _roots; }
  int NodeCount() const { return static_cast<int>(_nodes.size()); }
  int GetUpdateViewCount() const { return _updateViewCount; }

  // What the nodes tell the model: one row's data or state changed, the library selected a row,
  // the rows below a node take a new order (entry k: the new 0-based row of the k-th child).
  void DataChanged(KelQtTreeGraphNode* node, int role);
  void StateChanged(KelQtTreeGraphNode* node);
  void SelectionChanged(KelQtTreeGraphNode* node, int mode);
  void MoveRows(KelQtTreeGraphNode* father, const std::vector<int>& newRows);

  // The view's node or link behind any pointer into its component, or null.
  static KelQtTreeGraphNode* NodeOf(KelBaseUnknown* element);
  static KelQtTreeGraphLink* LinkOf(KelBaseUnknown* element);

 private:
  // The node when this container holds it, else null (reported when `operation` is given).
  KelQtTreeGraphNode* Held(KelBaseUnknown* node, const char* operation) const;
  // Whether the node's row is in the model: a root, or below a node whose row is.
  bool InModel(const KelQtTreeGraphNode* node) const;
  // Takes out rows first..last below `father` (the roots when null), with what hangs below them.
  void RemoveRows(KelQtTreeGraphNode* father, int first, int last);
  // Takes out a node that is no row (made, never added), with what hangs below it.
  void RemoveLoose(KelQtTreeGraphNode* node);
  // Adds the node, and what hangs below it, to the components that leave, top-down.
  void CollectBelow(KelQtTreeGraphNode* top);
  void DetachCollected();
  void PublishCollected();
  void Forget(KelQtTreeGraphNode* node);
  void Renumber(std::vector<KelQtTreeGraphLink*>& links, std::size_t from);
  void RenumberRoots(std::size_t from);
  KelNotification* RemovedNotification();

  KelQtTreeModel* _model = nullptr;
  KelMetaClass* _nodeClass = nullptr;
  KelMetaClass* _linkClass = nullptr;
  std::vector<KelQtTreeGraphNode*> _roots;
  std::vector<KelQtTreeGraphNode*> _nodes;
  unsigned _nodesMade = 0;
  int _updateViewCount = 0;
  // A removal in progress: what leaves, each with the view's reference, in publishing order.
  std::vector<KelQtTreeGraphNode*> _goneNodes;
  std::vector<KelQtTreeGraphLink*> _goneLinks;
  std::vector<KelBaseUnknown_var> _goneOrder;
  KelVar<KelNotification> _removed;
};

#endif
