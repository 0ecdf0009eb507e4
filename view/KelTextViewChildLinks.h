// KelTextViewChildLinks: a node's child links in order. Taking one out is O(1): it leaves a hole
// at its slot, and the holes are closed (and the positions renumbered) once, by the next read
// that needs the order. So removing k of n children one by one costs O(k + n), not O(k * n).
// Most nodes have no child: they keep one null pointer. A father's slots are one block of the
// runtime's pool, its counts in front, made with the first link and doubled as it fills: a
// father's links cost one allocation now and then, and no malloc.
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
#include <cstdint>
#include <vector>

#include "KelTextViewGraphLink.h"

class KelTextViewChildLinks {
 public:
  // The links in order, as Links() gives them; valid until the list changes.
  class Range {
   public:
    // `size` links from `first`, walked, counted and indexed as a vector's.
    Range(KelTextViewGraphLink* const* first, std::size_t size) : _first(first), _size(size) {}
    KelTextViewGraphLink* const* begin() const { return _first; }
    KelTextViewGraphLink* const* end() const { return _first + _size; }
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    KelTextViewGraphLink* operator[](std::size_t index) const { return _first[index]; }

   private:
    KelTextViewGraphLink* const* _first;
    std::size_t _size;
  };

  // No link; the slots are the node's alone, so they are not copied.
  KelTextViewChildLinks() = default;
  KelTextViewChildLinks(const KelTextViewChildLinks&) = delete;
  KelTextViewChildLinks& operator=(const KelTextViewChildLinks&) = delete;
  ~KelTextViewChildLinks() { Clear(); }

  // Appends a link at the end. Inline: every new link passes here, and mostly finds room.
  void Append(KelTextViewGraphLink* link) {
    if (!_slots || _slots->size == _slots->capacity) Grow();
    Slots()[_slots->size] = link;
    link->_position = ++_slots->size;
  }
  // The link must be in this list.
  void Remove(KelTextViewGraphLink* link) {
    Slots()[link->_position - 1] = nullptr;
    if (++_slots->holes == _slots->size) Clear();
  }
  std::size_t Size() const { return _slots ? _slots->size - _slots->holes : 0; }
  bool Empty() const { return Size() == 0; }
  // The links in order, without holes; valid until the list changes.
  Range Links() {
    if (!_slots) return Range(nullptr, 0);
    if (_slots->holes) CloseHoles();
    return Range(Slots(), _slots->size);
  }
  KelTextViewGraphLink* At(std::size_t index) { return Links()[index]; }
  // Takes `reordered` (the same links in a new order) as the list.
  void Replace(const std::vector<KelTextViewGraphLink*>& reordered);
  // Forgets every link and gives back the memory.
  void Clear() {
    if (_slots) FreeSlots();
  }

 private:
  // In front of the slots in their block.
  struct Counts {
    std::uint32_t size;      // slots in use, holes included
    std::uint32_t capacity;  // slots the block has room for
    std::uint32_t holes;
  };
  // A slot holds a link's address.
  static constexpr std::size_t kSlotBytes = sizeof(KelTextViewGraphLink*);  // NOLINT(bugprone-sizeof-expression)
  // The slots start at the first place after the counts where a pointer may sit.
  static constexpr std::size_t kSlotsOffset = (sizeof(Counts) + alignof(KelTextViewGraphLink*) - 1) /
                                              alignof(KelTextViewGraphLink*) * alignof(KelTextViewGraphLink*);
  static std::size_t BlockBytes(std::uint32_t capacity) { return kSlotsOffset + capacity * kSlotBytes; }
  KelTextViewGraphLink** Slots() const {
    return reinterpret_cast<KelTextViewGraphLink**>(reinterpret_cast<char*>(_slots) + kSlotsOffset);
  }
  // Moves the slots to a block of twice the room (four for the first link).
  void Grow();
  // Takes a block with room for `capacity` slots, copying the `kept` first slots of the old one.
  void Move(std::uint32_t capacity, std::uint32_t kept);
  void FreeSlots();
  void CloseHoles();
  void Renumber();

  Counts* _slots = nullptr;  // the block, its counts first; null while the node has no child link
};

#endif
