// KelList<T>: the runtime's list, indexed from 1 (the first element is at position 1 and loops
// run from 1 to Size()). Element comparison goes through KelListEquals, which handles overload
// to compare by component identity.
//
//   KelList<int> l;  l.Append(4);  l.Append(7);
//   l[1] == 4;  l.Locate(7) == 2;  l.Locate(9) == 0;
//
// The items' buffer comes from the runtime's object pool: lists of a few items, made once per
// node or per query, cost no malloc call.
#ifndef KelList_H
#define KelList_H

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "KelPoolAllocator.h"

// Equality of two list items; the handle overload compares components (IsEqual).
template <class T>
inline bool KelListEquals(const T& a, const T& b) {
  return a == b;
}

template <class T>
class KelList {
 public:
  // The element type, for standard algorithms.
  using value_type = T;
  // The items' storage, and its iterators (what begin() and end() give).
  using Storage = std::vector<T, KelPoolAllocator<T>>;
  using iterator = typename Storage::iterator;
  using const_iterator = typename Storage::const_iterator;

  KelList() = default;
  // An empty list with room for `capacity` items; a list of a copy of `count` items.
  explicit KelList(int capacity) { _items.reserve(capacity > 0 ? capacity : 0); }
  KelList(const T* items, int count) : _items(items, items + (count > 0 ? count : 0)) {}
  virtual ~KelList() = default;
  KelList(const KelList&) = default;
  KelList(KelList&&) noexcept = default;
  KelList& operator=(const KelList&) = default;
  KelList& operator=(KelList&&) noexcept = default;

  // Equal when the same items are in the same order.
  bool operator==(const KelList& other) const {
    return Size() == other.Size() && std::equal(_items.begin(), _items.end(), other._items.begin(),
                                                [](const T& a, const T& b) { return KelListEquals(a, b); });
  }
  bool operator!=(const KelList& other) const { return !(*this == other); }

  // The number of items.
  int Size() const { return static_cast<int>(_items.size()); }
  // Sets the size; new slots hold a value-initialised element (null for pointers and handles).
  void Size(int size) { _items.resize(size > 0 ? size : 0); }

  // The item at a 1-based position, which must be between 1 and Size().
  T& operator[](int position) { return _items[position - 1]; }
  const T& operator[](int position) const { return _items[position - 1]; }

  // Adds an item, or every item of another list, at the end.
  void Append(const T& item) { _items.push_back(item); }
  void Append(T&& item) { _items.push_back(std::move(item)); }
  void Append(const KelList& other) {
    if (&other == this) {
      _items.reserve(_items.size() * 2);
      const std::size_t n = _items.size();
      for (std::size_t i = 0; i < n; ++i) _items.push_back(_items[i]);
      return;
    }
    _items.insert(_items.end(), other._items.begin(), other._items.end());
  }
  // Inserts so that the item ends at `position`; positions past the end append.
  void InsertAt(int position, const T& item) {
    const int at = std::clamp(position, 1, Size() + 1);
    _items.insert(_items.begin() + (at - 1), item);
  }

  // Position of the first equal item at or after `from`, or 0.
  int Locate(const T& item, int from = 1) const {
    for (int i = std::max(from, 1); i <= Size(); ++i)
      if (KelListEquals(_items[i - 1], item)) return i;
    return 0;
  }
  int NbOccur(const T& item) const {
    int count = 0;
    for (const T& each : _items) count += KelListEquals(each, item) ? 1 : 0;
    return count;
  }

  // Removes the first equal item; gives its former position, or 0 when there was none.
  int RemoveValue(const T& item) {
    const int at = Locate(item);
    if (at) _items.erase(_items.begin() + (at - 1));
    return at;
  }
  // Removes every item equal to one of `other`'s; gives how many went.
  int Remove(const KelList& other) {
    const KelList copy(other);  // `other` may be this list
    const std::size_t before = _items.size();
    _items.erase(std::remove_if(_items.begin(), _items.end(), [&](const T& each) { return copy.Locate(each) != 0; }),
                 _items.end());
    return static_cast<int>(before - _items.size());
  }
  // Removes `count` items from `position`; positions outside the list remove nothing.
  void RemovePosition(int position, unsigned int count = 1) {
    if (position < 1 || position > Size() || count == 0) return;
    const std::size_t last = std::min<std::size_t>(_items.size(), position - 1 + std::size_t{count});
    _items.erase(_items.begin() + (position - 1), _items.begin() + last);
  }
  // The mode argument chooses whether memory is kept (0) or given back (non-zero).
  void RemoveAll(int releaseMemory = 1) {
    _items.clear();
    if (releaseMemory) _items.shrink_to_fit();
  }
  // Keeps the first of each run of equal items; the removed duplicates go to `removed`.
  void RemoveDuplicates(KelList* removed = nullptr) {
    Storage kept;
    kept.reserve(_items.size());
    for (T& each : _items) {
      const bool seen = std::any_of(kept.begin(), kept.end(), [&](const T& k) { return KelListEquals(k, each); });
      if (!seen)
        kept.push_back(std::move(each));
      else if (removed)
        removed->Append(each);
    }
    _items = std::move(kept);
  }

  // Copies up to `capacity` items into an array; exchanges the items at two 1-based positions.
  void FillArray(T* array, int capacity) const {
    const int n = std::min(capacity, Size());
    for (int i = 0; i < n; ++i) array[i] = _items[i];
  }
  void Swap(int a, int b) { std::swap(_items[a - 1], _items[b - 1]); }
  // Sorts with a three-way compare function (negative, 0, positive), keeping equal items in order.
  template <class CompareFunction>
  void QuickSort(CompareFunction compare) {
    std::stable_sort(_items.begin(), _items.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
  }

  // 0 when both lists hold equal items in the same order, else the first differing position.
  template <class CompareFunction>
  static int Compare(const KelList& a, const KelList& b, CompareFunction compare) {
    const int n = std::min(a.Size(), b.Size());
    for (int i = 1; i <= n; ++i)
      if (compare(a[i], b[i]) != 0) return i;
    return a.Size() == b.Size() ? 0 : n + 1;
  }
  // Puts into `result` the items of `a` that `b` holds too, in `a`'s order.
  static void Intersection(const KelList& a, const KelList& b, KelList& result) {
    KelList out;
    for (const T& each : a._items)
      if (b.Locate(each)) out.Append(each);
    result = std::move(out);
  }

  // Iteration for range-for; positions stay 1-based everywhere else.
  iterator begin() { return _items.begin(); }
  iterator end() { return _items.end(); }
  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }

 protected:
  Storage _items;
};

#endif
