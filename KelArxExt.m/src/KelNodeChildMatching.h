// KelNodeChildMatching: matches a node's old child links, after those already matched in order,
// with the model's fresh children. Each fresh child, in the model's order, takes the first old
// link left that shows its model object; an old link nobody takes is gone; a fresh child that
// takes none is new. The two lists are walked side by side: a pair that shows one model object is
// matched where it stands, and only the links and children met out of step wait in small tables
// until their partner comes, so an update that changes a few children touches no table for the
// others.
//
//   KelNodeChildMatching matching(node, shown, fresh, inPlace);
//   for (const KelIGraphLink_var& link : matching.Gone()) container.RemoveChildLink(link);
//   for (int j : matching.Created()) CreateNode(..., fresh.Take(j), ...);
#ifndef KelNodeChildMatching_H
#define KelNodeChildMatching_H

#include <vector>

#include "KelIGraphLink.h"
#include "KelIGraphNode.h"

class KelNodeFreshChildren;
class KelNodeShownInstance;

class KelNodeChildMatching {
 public:
  // Matches the links after the first `inPlace` with the fresh children after the first `inPlace`;
  // each fresh child matched is kept in `fresh`.
  KelNodeChildMatching(KelIGraphNode& node, KelNodeShownInstance& shown, KelNodeFreshChildren& fresh, int inPlace);

  // Whether a link matched out of its model position or a child is new.
  bool Changed() const { return _changed; }
  // The links after the first `inPlace`, in their order: the model position each takes, 0 for one
  // that takes no part (no child node, or no model object), -1 for one that is gone.
  const std::vector<int>& ModelPositions() const { return _modelPositions; }
  // The links that are gone, in their order, each held.
  const std::vector<KelIGraphLink_var>& Gone() const { return _gone; }
  // The model positions of the new children, in the model's order.
  const std::vector<int>& Created() const { return _created; }

 private:
  // An old link with a model object.
  struct Old {
    KelBaseUnknown* key = nullptr;
    KelIGraphLink_var link;
    int index = 0;     // among the links after the first `inPlace`
    int position = 0;  // among the node's links that have a child node
  };
  void Match(const Old& old, int modelPosition);

  KelNodeFreshChildren& _fresh;
  bool _changed = false;
  std::vector<int> _modelPositions;
  std::vector<KelIGraphLink_var> _gone;
  std::vector<int> _created;
};

#endif
