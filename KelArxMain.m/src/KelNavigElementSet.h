// KelNavigElementSet: the elements that show one model object, in the order they were added,
// with positions from 1 like the runtime's lists. Nearly every model object is shown once, so
// the first element sits inline and only the twins of a model object take a list of their own.
// A set lives as long as its model object is shown, so it comes from the object pool.
//
//   set.Append(element);  set[1] == element;  set.RemoveValue(element);  set.Size() == 0;
#ifndef KelNavigElementSet_H
#define KelNavigElementSet_H

#include <cstddef>
#include <memory>
#include <vector>

#include "KelObjectPool.h"
#include "KelVar.h"

class KelNavigElementSet {
 public:
  static void* operator new(std::size_t size) { return KelObjectPool::Allocate(size); }
  static void operator delete(void* set, std::size_t size) { KelObjectPool::Free(set, size); }

  int Size() const { return !_first ? 0 : 1 + (_twins ? static_cast<int>(_twins->size()) : 0); }
  // Position 1 .. Size().
  const KelBaseUnknown_var& operator[](int position) const {
    return position == 1 ? _first : (*_twins)[static_cast<std::size_t>(position - 2)];
  }
  void Append(const KelBaseUnknown_var& element);
  // The position of the first element equal to `element`, or 0.
  int Locate(const KelBaseUnknown_var& element) const;
  // Removes the first equal element; gives its former position, or 0 when there was none.
  int RemoveValue(const KelBaseUnknown_var& element);
  // Positions outside the set remove nothing.
  void RemovePosition(int position);
  // A list of the same elements, for the caller to delete.
  KelListValKelBaseUnknown_var* NewList() const;

 private:
  KelBaseUnknown_var _first;  // null only when the set is empty
  std::unique_ptr<std::vector<KelBaseUnknown_var>> _twins;
};

#endif
