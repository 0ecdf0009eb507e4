/*
 * Turns the model positions collected by AddLink into consecutive new positions, one per link.
 * Fill inverts the positions into a link lookup, numbers the links found there, then continues the
 * same count over those without a position.
 */
#include "KelNodeReorderTable.h"

#include <algorithm>

KelNodeReorderTable::KelNodeReorderTable(int linkCount) { _modelPositions.reserve(std::max(linkCount, 0)); }

void KelNodeReorderTable::AddLink(int modelPosition) {
  _modelPositions.push_back(modelPosition > 0 ? modelPosition : 0);
  _highest = std::max(_highest, modelPosition);
}

void KelNodeReorderTable::Fill(KelRawCollint& table) const {
  // Counting by model position: linear in the links and the highest position, no sort.
  std::vector<int> linkAt(static_cast<std::size_t>(_highest) + 1, 0);
  // Stores link numbers from 1, so 0 means no link. Positions 5, 0, 2 give the table 2, 3, 1.
  for (std::size_t k = 0; k < _modelPositions.size(); ++k)
    if (_modelPositions[k] > 0) linkAt[_modelPositions[k]] = static_cast<int>(k) + 1;
  std::vector<int> newPosition(_modelPositions.size(), 0);
  int next = 0;
  for (int position = 1; position <= _highest; ++position)
    if (linkAt[position]) newPosition[linkAt[position] - 1] = ++next;
  for (std::size_t k = 0; k < _modelPositions.size(); ++k)
    if (_modelPositions[k] == 0) newPosition[k] = ++next;
  table.RemoveAll(0);
  for (int position : newPosition) table.Append(position);
}
