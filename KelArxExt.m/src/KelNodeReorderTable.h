// KelNodeReorderTable: the table a children update sends to ReorderChildLinks. It is given the
// node's child links in their current order, each with the model position it must take (0 for a
// link that shows no model child, such as a link without child node); it gives one entry per
// link, a full permutation: the links with a model position in model order, then the others in
// their current order.
//
//   KelNodeReorderTable order(3);
//   order.AddLink(3); order.AddLink(2); order.AddLink(1);   // links a, b, Y of model Y, b, a
//   KelRawCollint table; order.Fill(table);                  // 3 2 1
#ifndef KelNodeReorderTable_H
#define KelNodeReorderTable_H

#include <vector>

#include "KelVar.h"

class KelNodeReorderTable {
 public:
  explicit KelNodeReorderTable(int linkCount);
  // The next current link and its model position (1-based; 0 when it has none). Model positions
  // are distinct; gaps (model children that got no link) close up.
  void AddLink(int modelPosition);
  int LinkCount() const { return static_cast<int>(_modelPositions.size()); }
  // Entry k: the new 1-based position of the k-th link added.
  void Fill(KelRawCollint& table) const;

 private:
  std::vector<int> _modelPositions;
  int _highest = 0;
};

#endif
