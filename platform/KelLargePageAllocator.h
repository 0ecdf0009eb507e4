// KelLargePageAllocator<T>: a standard allocator that asks the kernel for 2 MB pages for blocks
// of 2 MB and more, so that a table of a million entries faults in a few pages instead of
// thousands and its random look-ups do not miss the TLB. Blocks of 64 KB and more are fresh
// mappings, which the kernel gives zero-filled, so a table that wants zeroed memory gets it
// without writing it (allocateZeroed); smaller blocks come from operator new.
//
//   std::vector<Slot, KelLargePageAllocator<Slot>> slots(capacity);
//   Slot* zeroed = KelLargePageAllocator<Slot>().allocateZeroed(capacity);
#ifndef KelLargePageAllocator_H
#define KelLargePageAllocator_H

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

template <class T>
class KelLargePageAllocator {
 public:
  // The allocator interface of the standard library, so that standard containers can use it.
  using value_type = T;
  static constexpr std::size_t kLargePage = std::size_t{2} << 20;
  static constexpr std::size_t kMapped = std::size_t{64} << 10;  // the smallest block that is a mapping

  KelLargePageAllocator() = default;
  // Made from the allocator of another element type; all are alike.
  template <class U>
  KelLargePageAllocator(const KelLargePageAllocator<U>&) {}

  // Memory for `count` elements, in large pages when the block is big enough; and its release.
  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kMapped) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(Map(bytes));
  }
  // The same, every byte zero.
  T* allocateZeroed(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);  // NOLINT(bugprone-sizeof-expression): elements may be pointers
    if (bytes >= kMapped) return static_cast<T*>(Map(bytes));
    void* const block = ::operator new(bytes);
    std::memset(block, 0, bytes);
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t count) {
    const std::size_t bytes = count * sizeof(T);  // NOLINT(bugprone-sizeof-expression): elements may be pointers
    if (bytes < kMapped)
      ::operator delete(block);
    else
      ::munmap(block, MappedBytes(bytes));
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
  // A mapping is whole pages; one of large pages is whole large pages.
  static std::size_t MappedBytes(std::size_t bytes) {
    const std::size_t unit = bytes < kLargePage ? kSmallPage : kLargePage;
    return (bytes + unit - 1) / unit * unit;
  }
  // A fresh anonymous mapping (so zero-filled); one of large pages is aligned to one, so that the
  // kernel can back it with large pages.
  static void* Map(std::size_t bytes) {
    const std::size_t size = MappedBytes(bytes);
    const std::size_t slack = bytes < kLargePage ? 0 : kLargePage;
    void* const mapped = ::mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    if (!slack) return mapped;
    char* const start = static_cast<char*>(mapped);
    const std::size_t lead = (kLargePage - reinterpret_cast<std::uintptr_t>(start) % kLargePage) % kLargePage;
    char* const aligned = start + lead;
    if (lead) ::munmap(start, lead);
    if (slack > lead) ::munmap(aligned + size, slack - lead);
    ::madvise(aligned, size, MADV_HUGEPAGE);  // a hint: without large pages it still works
    return aligned;
  }

  static constexpr std::size_t kSmallPage = std::size_t{4} << 10;
};

#endif
