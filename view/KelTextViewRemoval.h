// KelTextViewRemoval: takes a part of the view out: some links, a node, and whatever hangs only
// below them. A node below stays when something that stays still holds it: it is a root, or one
// of its father links comes from a node that is not below the removed part. That rule also
// takes out a cycle that nothing outside holds any more.
//
// Everything that goes is first detached, so that the view is consistent again; then each
// element publishes a KelTextViewRemovedNotification on its own component, in top-down order
// (a link before the node it leads to, a node before its child links), while the view's
// reference keeps it alive; then the view lets go of it.
#ifndef KelTextViewRemoval_H
#define KelTextViewRemoval_H

#include <cstddef>
#include <vector>

#include "KelVar.h"

class KelTextViewGraphContainer;
class KelTextViewGraphLink;
class KelTextViewGraphNode;

class KelTextViewRemoval {
 public:
  explicit KelTextViewRemoval(KelTextViewGraphContainer& container) : _container(container) {}
  KelTextViewRemoval(const KelTextViewRemoval&) = delete;
  KelTextViewRemoval& operator=(const KelTextViewRemoval&) = delete;

  // The `cut` links go, with what hangs only below them; `kept` stays whatever the rule says
  // (the father whose child links go). `forced` goes whatever holds it (the node removed).
  void TakeOutBelow(const std::vector<KelTextViewGraphLink*>& cut, KelTextViewGraphNode* forced,
                    KelTextViewGraphNode* kept);
  // Every node and link of the container goes, roots first in their order.
  void TakeOutAll();

 private:
  static bool Goes(const KelTextViewGraphNode* node);
  void Collect(KelTextViewGraphNode* start, KelTextViewGraphNode* kept, KelTextViewGraphNode* forced);
  void KeepWhatIsHeld(KelTextViewGraphNode* forced);
  // Inline in the walks: called once per element that goes.
  [[gnu::always_inline]] inline void Emit(KelTextViewGraphLink* link);
  [[gnu::always_inline]] inline void Emit(KelTextViewGraphNode* node);
  void EmitBelow(KelTextViewGraphNode* node);
  // For TakeOutAll: the node leaves the view at once; LeaveBelow also takes what hangs below it
  // that has not left yet, and gives how many nodes left.
  void Leave(KelTextViewGraphNode* node);
  std::size_t LeaveBelow(KelTextViewGraphNode* top);
  void Detach();
  void Publish();

  KelTextViewGraphContainer& _container;
  std::vector<KelTextViewGraphNode*> _below;  // the nodes below the removed part
  bool _mayBeHeld = false;                    // whether anything below may be held from outside
  std::vector<KelTextViewGraphNode*> _goneNodes;
  std::vector<KelTextViewGraphLink*> _goneLinks;
  // The components in the order they publish, each with the view's reference: they stay alive
  // while they publish, and are given back even when a subscriber throws.
  std::vector<KelBaseUnknown_var> _order;
};

#endif
