#include "KelObjectPool.h"

#include <atomic>
#include <new>
#include <thread>
#include <type_traits>

namespace {

#if !KEL_OBJECT_POOL_OFF
constexpr std::size_t kStep = 8;
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kClasses = kLargestPooled / kStep;
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* freeList = nullptr;
  // The part of the newest chunk not yet given out: blocks are carved only when needed, so
  // untouched pages cost no memory.
  char* unused = nullptr;
  char* end = nullptr;
};

class Pool {
 public:
  constexpr Pool() = default;

  void* Allocate(std::size_t size) {
    const std::size_t index = (size - 1) / kStep;
    Guard guard(_lock);
    SizeClass& sizeClass = _classes[index];
    if (FreeBlock* block = sizeClass.freeList) {
      sizeClass.freeList = block->next;
      return block;
    }
    const std::size_t blockBytes = (index + 1) * kStep;
    // A chunk is aligned as new aligns, and a block of size s sits at a multiple of s from its
    // chunk's start: so it is aligned as any object of that size must be (an alignment divides
    // the size), up to new's alignment.
    if (static_cast<std::size_t>(sizeClass.end - sizeClass.unused) < blockBytes) {
      // The rest of the old chunk (less than a block) stays unused.
      sizeClass.unused = static_cast<char*>(::operator new(kChunkBytes));
      sizeClass.end = sizeClass.unused + kChunkBytes;
    }
    void* block = sizeClass.unused;
    sizeClass.unused += blockBytes;
    return block;
  }

  void Free(void* block, std::size_t size) {
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    Guard guard(_lock);
    SizeClass& sizeClass = _classes[(size - 1) / kStep];
    freed->next = sizeClass.freeList;
    sizeClass.freeList = freed;
  }

 private:
  class Guard {
   public:
    explicit Guard(std::atomic<bool>& lock) : _lock(lock) {
      while (_lock.exchange(true, std::memory_order_acquire))
        while (_lock.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    ~Guard() { _lock.store(false, std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    std::atomic<bool>& _lock;
  };

  std::atomic<bool> _lock{false};
  SizeClass _classes[kClasses];
};

// Made before any code runs (constant initialisation) and with nothing to destroy, so objects
// may be made and freed from any static initialiser or destructor, in any library.
static_assert(std::is_trivially_destructible<Pool>::value, "the pool outlives every object");
Pool thePool;

Pool& ThePool() { return thePool; }
#endif

}  // namespace

bool KelObjectPool::Pools(std::size_t size) {
#if KEL_OBJECT_POOL_OFF
  (void)size;
  return false;
#else
  return size != 0 && size <= kLargestPooled;
#endif
}

void* KelObjectPool::Allocate(std::size_t size) {
#if !KEL_OBJECT_POOL_OFF
  if (Pools(size)) return ThePool().Allocate(size);
#endif
  return ::operator new(size);
}

void KelObjectPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
#if KEL_OBJECT_POOL_OFF
  static_cast<void>(size);  // every block came from operator new
#else
  if (Pools(size)) {
    ThePool().Free(block, size);
    return;
  }
#endif
  ::operator delete(block);  // clang leaves sized deallocation off by default
}
