/*
 * Each operator defined here ends in Allocate or Free, which wrap malloc and free and adjust three
 * shared counters; Now copies those counters out. The aligned forms of new are not replaced, so
 * over-aligned allocations go uncounted.
 */
#include "BenchAllocations.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

// Single-threaded programs: plain counters.
std::uint64_t g_calls = 0;
// Signed, because the difference between two snapshots is negative when more was freed than
// allocated.
std::int64_t g_liveBytes = 0;
std::int64_t g_liveBlocks = 0;

void* Allocate(std::size_t size) {
  // malloc(0) may give null, which would pass for exhaustion; operator new owes a real pointer
  // even for zero bytes.
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  ++g_calls;
  ++g_liveBlocks;
  g_liveBytes += static_cast<std::int64_t>(malloc_usable_size(block));
  return block;
}

void Free(void* block) {
  if (!block) return;
  --g_liveBlocks;
  // The size must be read before free, while the block is still valid.
  g_liveBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
  std::free(block);
}

}  // namespace

BenchAllocations::Snapshot BenchAllocations::Now() { return Snapshot{g_calls, g_liveBytes, g_liveBlocks}; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
