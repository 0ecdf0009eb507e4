// KelTextViewChildLinks: a node's child links in order. Taking one out is O(1): it leaves a hole
// at its slot, and the holes are closed (and the positions renumbered) once, by the next read
// that needs the order. So removing k of n children one by one costs O(k + n), not O(k * n).
// Most nodes have no child: they keep one null pointer, and the slots are made with the first.
//
// A link's `_position` is its slot + 1, which is its position among the child links whenever
// the list has no hole.
//
//   children.Append(link);          // link->_position == children.Size()
//   children.Remove(link);          // O(1)
//   for (Link* each : children.Links()) ...  // holes closed first
#ifndef KelTextViewChildLinks_H
#define KelTextViewChildLinks_H

#include <cstddef>
#include <memory>
#include <vector>

#include "KelObjectPool.h"
#include "KelPoolAllocator.h"

class KelTextViewGraphLink;

class KelTextViewChildLinks {
 public:
  // The slots live in the runtime's pool, like the list that holds them: a father's links cost
  // no malloc.
  using Slots = std::vector<KelTextViewGraphLink*, KelPoolAllocator<KelTextViewGraphLink*>>;

  // Appends a link at the end.
  void Append(KelTextViewGraphLink* link);
  // The link must be in this list.
  void Remove(KelTextViewGraphLink* link);
  std::size_t Size() const { return _list ? _list->slots.size() - _list->holes : 0; }
  bool Empty() const { return Size() == 0; }
  // The links in order, without holes; valid until the list changes.
  const Slots& Links() {
    if (!_list) return None();
    if (_list->holes) CloseHoles();
    return _list->slots;
  }
  KelTextViewGraphLink* At(std::size_t index) { return Links()[index]; }
  // Takes `reordered` (the same links in a new order) as the list.
  void Replace(Slots& reordered);
  // Forgets every link and gives back the memory.
  void Clear() { _list.reset(); }

 private:
  struct List {
    static void* operator new(std::size_t size) { return KelObjectPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { KelObjectPool::Free(block, size); }
    Slots slots;
    std::size_t holes = 0;
  };
  static const Slots& None() { return kNone; }
  static const Slots kNone;
  void CloseHoles();
  void Renumber();

  std::unique_ptr<List> _list;  // null while the node has no child link
};

#endif
