/*
 * Keeps the first element in a member and allocates a vector only from the second on, while
 * callers see one sequence with positions from 1.
 */
#include "KelNavigElementSet.h"

void KelNavigElementSet::Append(const KelBaseUnknown_var& element) {
  if (!_first) {
    _first = element;
    return;
  }
  if (!_twins) _twins.reset(new std::vector<KelBaseUnknown_var>);
  _twins->push_back(element);
}

int KelNavigElementSet::Locate(const KelBaseUnknown_var& element) const {
  const int size = Size();
  for (int position = 1; position <= size; ++position)
    if (KelListEquals((*this)[position], element)) return position;
  return 0;
}

int KelNavigElementSet::RemoveValue(const KelBaseUnknown_var& element) {
  const int position = Locate(element);
  RemovePosition(position);
  return position;
}

// Position p above 1 is at index p - 2 of the vector, so 3 is index 1. Removing position 1 moves
// the oldest twin into its place, which keeps the order.
void KelNavigElementSet::RemovePosition(int position) {
  if (position < 1 || position > Size()) return;
  if (position > 1) {
    _twins->erase(_twins->begin() + (position - 2));
  } else if (_twins && !_twins->empty()) {
    _first = _twins->front();
    _twins->erase(_twins->begin());
  } else {
    _first = nullptr;
  }
  if (_twins && _twins->empty()) _twins.reset();
}

KelListValKelBaseUnknown_var* KelNavigElementSet::NewList() const {
  const int size = Size();
  auto* list = new KelListValKelBaseUnknown_var(size);
  for (int position = 1; position <= size; ++position) list->Append((*this)[position]);
  return list;
}
