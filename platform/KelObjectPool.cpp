#include "KelObjectPool.h"

#include <atomic>
#include <new>
#include <thread>

namespace {

#if !KEL_OBJECT_POOL_OFF
constexpr std::size_t kStep = 8;
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kClasses = kLargestPooled / kStep;
constexpr std::size_t kChunkBytes = 64 * 1024;
// A chunk is aligned as new aligns. A block of size s sits at a multiple of s from the chunk's
// start, so it is aligned as any object of that size must be (an alignment divides the size), up
// to new's alignment.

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
  void* Allocate(std::size_t size) {
    const std::size_t index = (size - 1) / kStep;
    Guard guard(_lock);
    SizeClass& sizeClass = _classes[index];
    if (FreeBlock* block = sizeClass.freeList) {
      sizeClass.freeList = block->next;
      return block;
    }
    const std::size_t blockBytes = (index + 1) * kStep;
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

Pool& ThePool() {
  // Never destroyed: objects may still be freed while the process ends.
  static Pool* pool = new Pool;
  return *pool;
}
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
#if !KEL_OBJECT_POOL_OFF
  if (Pools(size)) {
    ThePool().Free(block, size);
    return;
  }
#endif
  ::operator delete(block, size);
}
