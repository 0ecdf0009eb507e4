/*
 * Pairs a node's old child links with its fresh model children by model object, in one pass over
 * both lists that starts after the children already matched in place. Entries met out of step wait
 * in tables until their partner turns up; what still waits at the end is gone (old) or created
 * (fresh). Old A B C against fresh B A D gives model positions 2, 1, -1, with C gone and 3
 * created.
 */
#include "KelNodeChildMatching.h"

#include <algorithm>

#include "KelNavigInstance.h"
#include "KelNodeFreshChildren.h"
#include "KelNodeOldChildTable.h"
#include "KelNodeShownInstance.h"

KelNodeChildMatching::KelNodeChildMatching(KelIGraphNode& node, KelNodeShownInstance& shown,
                                           KelNodeFreshChildren& fresh, int inPlace)
    : _fresh(fresh) {
  const int linkCount = node.GetNbChildLinks();
  const int freshCount = fresh.Count();
  if (inPlace >= linkCount && inPlace >= freshCount) return;  // all matched in place: no table
  // One entry per link after the in-place ones: its model position from 1, -1 when gone, or 0 when
  // it has no child node or model object.
  _modelPositions.assign(static_cast<std::size_t>(std::max(linkCount - inPlace, 0)), 0);
  // Met out of step, waiting for their partner, in their order; the tables find the first one
  // left for a model object. A model object never waits on both sides at once.
  std::vector<Old> waitingOld;
  std::vector<int> waitingFresh;  // model positions; 0 once taken
  KelNodeOldChildTable waitingOldTable(16);
  KelNodeOldChildTable waitingFreshTable(16);

  Old current;  // the next old link with a model object, when current.key is set
  int i = inPlace + 1;
  int j = inPlace + 1;
  int withChild = inPlace;
  for (;;) {
    while (!current.key && i <= linkCount) {
      KelIGraphLink_var link = KelIGraphLink_var::Adopt(node.GetChildLink(i));
      const KelBaseUnknown_var childNode =
          link ? KelBaseUnknown_var::Adopt(link->GetChildNode()) : KelBaseUnknown_var();
      const int index = i++ - inPlace - 1;
      if (!childNode) continue;
      // Counted even when no model object follows, so that position is the child's place among the
      // links that have a child node.
      ++withChild;
      KelNavigInstance* instance = shown.Of(childNode.get());
      current.key = instance ? instance->GetReferenceImpl() : nullptr;
      if (!current.key) continue;
      current.link = std::move(link);
      current.index = index;
      current.position = withChild;
    }
    const bool oldLeft = current.key != nullptr;
    const bool freshLeft = j <= freshCount;
    if (!oldLeft && !freshLeft) break;
    KelBaseUnknown* freshKey = freshLeft ? fresh.Key(j) : nullptr;
    if (freshLeft && !freshKey) {  // no model object to match: new
      _created.push_back(j++);
      continue;
    }
    if (freshLeft) {
      // Waiting entries are tried before the direct comparison below, so that of several equal
      // model objects the one met first is matched first. Only j moves on here; current stays for
      // the next round.
      const int waiting = waitingOldTable.Take(freshKey);
      if (waiting >= 0) {
        Old& taken = waitingOld[static_cast<std::size_t>(waiting)];
        Match(taken, j++);
        taken.link = nullptr;
        continue;
      }
    }
    if (oldLeft) {
      const int waiting = waitingFreshTable.Take(current.key);
      if (waiting >= 0) {
        int& modelPosition = waitingFresh[static_cast<std::size_t>(waiting)];
        Match(current, modelPosition);
        modelPosition = 0;
        current = Old();
        continue;
      }
    }
    if (oldLeft && freshLeft && current.key == freshKey) {
      Match(current, j++);
      current = Old();
      continue;
    }
    if (oldLeft) {
      // The table holds the slot about to be filled, not a pointer, because the vector may move
      // its entries as it grows.
      waitingOldTable.Add(current.key, static_cast<int>(waitingOld.size()));
      waitingOld.push_back(std::move(current));
      // The next link is loaded only while key is null, and a move need not clear it.
      current = Old();
    }
    if (freshLeft) {
      waitingFreshTable.Add(freshKey, static_cast<int>(waitingFresh.size()));
      waitingFresh.push_back(j++);
    }
  }

  for (Old& old : waitingOld) {
    if (!old.link) continue;
    _modelPositions[static_cast<std::size_t>(old.index)] = -1;
    _gone.push_back(std::move(old.link));
  }
  for (const int modelPosition : waitingFresh)
    if (modelPosition) _created.push_back(modelPosition);
  // Children without a model object were listed during the pass, before those that waited, so
  // model order has to be restored.
  std::sort(_created.begin(), _created.end());
  _changed = _changed || !_created.empty();
}

void KelNodeChildMatching::Match(const Old& old, int modelPosition) {
  _modelPositions[static_cast<std::size_t>(old.index)] = modelPosition;
  // With old A B C and fresh B C, B moves from position 2 to 1, which counts as a change.
  _changed = _changed || old.position != modelPosition;
  _fresh.Keep(modelPosition);
}
