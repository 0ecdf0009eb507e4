// KelLargePageAllocator<T>: a standard allocator that asks the kernel for 2 MB pages for blocks
// of 2 MB and more, so that a table of a million entries faults in a few pages instead of
// thousands and its random look-ups do not miss the TLB. Smaller blocks come from operator new.
//
//   std::vector<Slot, KelLargePageAllocator<Slot>> slots(capacity);
#ifndef KelLargePageAllocator_H
#define KelLargePageAllocator_H

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

template <class T>
class KelLargePageAllocator {
 public:
  // The allocator interface of the standard library, so that standard containers can use it.
  using value_type = T;
  static constexpr std::size_t kLargePage = std::size_t{2} << 20;

  KelLargePageAllocator() = default;
  // Made from the allocator of another element type; all are alike.
  template <class U>
  KelLargePageAllocator(const KelLargePageAllocator<U>&) {}

  // Memory for `count` elements, in large pages when the block is big enough; and its release.
  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kLargePage) return static_cast<T*>(::operator new(bytes));
    void* block = std::aligned_alloc(kLargePage, RoundUp(bytes));
    if (!block) throw std::bad_alloc();
    ::madvise(block, RoundUp(bytes), MADV_HUGEPAGE);  // a hint: without large pages it still works
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t count) {
    if (count * sizeof(T) < kLargePage)
      ::operator delete(block);
    else
      std::free(block);
  }

  // Every allocator of this kind can free what another one allocated.
  template <class U>
  bool operator==(const KelLargePageAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const KelLargePageAllocator<U>&) const {
    return false;
  }

 private:
  static std::size_t RoundUp(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }
};

#endif
