// KelPoolAllocator<T>: a standard allocator that takes blocks from the runtime's object pool, so
// that a small buffer (a list of a few handles, the usual case) costs no malloc call and no
// malloc header; blocks above the pool's largest size class go to operator new, as the pool
// sends them. Under AddressSanitizer a freed buffer is poisoned like any pooled block.
//
//   std::vector<Item, KelPoolAllocator<Item>> items;
#ifndef KelPoolAllocator_H
#define KelPoolAllocator_H

#include <cstddef>
#include <new>

#include "KelObjectPool.h"

template <class T>
class KelPoolAllocator {
 public:
  // The allocator interface of the standard library, so that standard containers can use it.
  using value_type = T;
  static_assert(alignof(T) <= KelObjectPool::kAlignment, "the pool aligns blocks only as new does");

  KelPoolAllocator() = default;
  // Made from the allocator of another element type; all are alike.
  template <class U>
  KelPoolAllocator(const KelPoolAllocator<U>&) {}

  // Memory for `count` elements; its release takes the same count, which gives the block's size.
  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(KelObjectPool::Allocate(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { KelObjectPool::Free(block, count * sizeof(T)); }

  // Every allocator of this kind can free what another one allocated.
  template <class U>
  bool operator==(const KelPoolAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const KelPoolAllocator<U>&) const {
    return false;
  }
};

#endif
