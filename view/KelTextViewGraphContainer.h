// KelTextViewGraphContainer: the text view's extension on the container component; answers
// KelIGraphContainer and, through a TIE, KelIGraphFactory. It owns the view's state: the roots,
// a table of the nodes it holds, the counters and the journal. The view holds one reference on
// each node and link; a link is found through its father's child list.
//
// A node made without a father becomes a root on AddGraphNode; a node made under a father hangs
// below it as soon as the link is made, and is drawn once AddGraphNode marked it. Whatever leaves
// the view publishes a KelTextViewRemovedNotification on its own component once everything that
// goes has gone.
#ifndef KelTextViewGraphContainer_H
#define KelTextViewGraphContainer_H

#include <cstddef>
#include <vector>

#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelNavigAdaptor.h"
#include "KelNotification.h"
#include "KelTextViewJournal.h"
#include "KelTextViewOptions.h"
#include "KelVar.h"

class KelTextViewGraphLink;
class KelTextViewGraphNode;

class KelTextViewGraphContainer : public KelIGraphContainer {
  KEL_DECLARE_CLASS(KelTextViewGraphContainer)
 public:
  // The runtime's creator of the extension, and the bindings of its interfaces (made once by the view).
  static KelBaseUnknown* CreateItself() { return new KelTextViewGraphContainer; }
  static void RegisterBindings();
  ~KelTextViewGraphContainer() override;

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

  // Set once by the view before any node is made.
  void Configure(const KelTextViewOptions& options, KelMetaClass* nodeClass, KelMetaClass* linkClass);
  // Takes every node and link out of the view, with their notifications.
  void Clear();

  // What the view was made with, its journal and its roots in order.
  const KelTextViewOptions& Options() const { return _options; }
  KelTextViewJournal& Journal() { return _journal; }
  const KelTextViewJournal& Journal() const { return _journal; }
  const std::vector<KelTextViewGraphNode*>& Roots() const { return _roots; }
  // In no particular order. Links are not listed apart: each hangs from its father node.
  const std::vector<KelTextViewGraphNode*>& NodeTable() const { return _nodes; }
  std::vector<KelTextViewGraphLink*> LinkTable() const;
  std::size_t GetLinkCount() const { return _linkCount; }
  int GetUpdateViewCount() const { return _updateViewCount; }
  int GetOnLinkSelectCount() const { return _onLinkSelectCount; }
  // Accepted ReorderChildLinks calls on any of its nodes.
  int GetReorderCount() const { return _reorderCount; }

  // The view node or link behind any pointer into its component, or null.
  static KelTextViewGraphNode* NodeOf(KelBaseUnknown* element);
  static KelTextViewGraphLink* LinkOf(KelBaseUnknown* element);

 private:
  friend class KelTextViewGraphNode;
  friend class KelTextViewRemoval;

  // What every element that leaves the view publishes. It carries nothing of its own, so one
  // serves all removals; made on the first.
  KelNotification* RemovedNotification();
  // The node when this container holds it, else null (reported when `operation` is given).
  KelTextViewGraphNode* Held(KelBaseUnknown* node, const char* operation) const;
  // The failures and journal entries of the factory, out of line: a creation costs no
  // formatting code when there is none to write.
  [[gnu::noinline, gnu::cold]] static void ReportNotHeld(const KelTextViewGraphNode* node, const char* operation);
  [[gnu::noinline, gnu::cold]] static void ReportSecondFather(const KelTextViewGraphNode* child);
  [[gnu::noinline, gnu::cold]] void NoteCreated(const KelTextViewGraphNode* node, KelBaseUnknown* father,
                                                int extensionMode);
  [[gnu::noinline, gnu::cold]] void NoteCreated(const KelTextViewGraphLink* link, const KelTextViewGraphNode* from,
                                                const KelTextViewGraphNode* to);
  [[gnu::noinline, gnu::cold]] void NoteAdded(const KelTextViewGraphNode* node);
  void Forget(KelTextViewGraphNode* node);

  KelTextViewOptions _options;
  KelTextViewJournal _journal;
  KelNavigBlockMaker _nodeMaker;
  KelNavigBlockMaker _linkMaker;
  std::vector<KelTextViewGraphNode*> _roots;
  std::vector<KelTextViewGraphNode*> _nodes;
  std::size_t _linkCount = 0;
  unsigned _nodesMade = 0;
  unsigned _linksMade = 0;
  int _updateViewCount = 0;
  int _onLinkSelectCount = 0;
  int _reorderCount = 0;
  KelVar<KelNotification> _removed;
};

#endif
