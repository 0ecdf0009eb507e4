#include "KelObjectPool.h"

#include <atomic>
#include <new>
#include <thread>
#include <type_traits>

#include "KelAddressSanitizer.h"

namespace {

constexpr std::size_t kStep = 8;
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kClasses = kLargestPooled / kStep;
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* freeList = nullptr;
#if KEL_ADDRESS_SANITIZER
  FreeBlock* lastFree = nullptr;  // freed blocks queue up, so a block is given again late
#endif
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
    const std::size_t blockBytes = (index + 1) * kStep;
    if (FreeBlock* block = sizeClass.freeList) {
#if KEL_ADDRESS_SANITIZER
      ASAN_UNPOISON_MEMORY_REGION(block, blockBytes);
      if (!block->next) sizeClass.lastFree = nullptr;
#endif
      sizeClass.freeList = block->next;
      return block;
    }
    // A chunk is aligned as new aligns, and a block of size s sits at a multiple of s from its
    // chunk's start: so it is aligned as any object of that size must be (an alignment divides
    // the size), up to new's alignment.
    if (static_cast<std::size_t>(sizeClass.end - sizeClass.unused) < blockBytes) {
      // The rest of the old chunk (less than a block) stays unused.
      sizeClass.unused = static_cast<char*>(::operator new(kChunkBytes));
      sizeClass.end = sizeClass.unused + kChunkBytes;
#if KEL_ADDRESS_SANITIZER
      // The leak checker reads no poisoned word, so it cannot follow the free lists: a chain
      // of chunks in plain memory keeps every chunk reachable. (Leaked runtime objects show in
      // the live counts per class.) Its link takes new's alignment, which keeps every block's.
      *reinterpret_cast<char**>(sizeClass.unused) = _newestChunk;
      _newestChunk = sizeClass.unused;
      sizeClass.unused += KelObjectPool::kAlignment;
#endif
    }
    void* block = sizeClass.unused;
    sizeClass.unused += blockBytes;
    return block;
  }

  void Free(void* block, std::size_t size) {
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    const std::size_t index = (size - 1) / kStep;
    Guard guard(_lock);
    SizeClass& sizeClass = _classes[index];
#if KEL_ADDRESS_SANITIZER
    // Every byte of a free block is poisoned, its link too: the pool opens the link only for
    // the moment it reads or writes it, so any other touch of a freed object is reported.
    freed->next = nullptr;
    ASAN_POISON_MEMORY_REGION(freed, (index + 1) * kStep);
    if (FreeBlock* last = sizeClass.lastFree) {
      ASAN_UNPOISON_MEMORY_REGION(last, sizeof(FreeBlock));
      last->next = freed;
      ASAN_POISON_MEMORY_REGION(last, sizeof(FreeBlock));
    } else {
      sizeClass.freeList = freed;
    }
    sizeClass.lastFree = freed;
#else
    freed->next = sizeClass.freeList;
    sizeClass.freeList = freed;
#endif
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
#if KEL_ADDRESS_SANITIZER
  char* _newestChunk = nullptr;
#endif
};

// Made before any code runs (constant initialisation) and with nothing to destroy, so objects
// may be made and freed from any static initialiser or destructor, in any library.
static_assert(std::is_trivially_destructible<Pool>::value, "the pool outlives every object");
Pool thePool;

Pool& ThePool() { return thePool; }

}  // namespace

bool KelObjectPool::Pools(std::size_t size) { return size != 0 && size <= kLargestPooled; }

void* KelObjectPool::Allocate(std::size_t size) {
  if (Pools(size)) return ThePool().Allocate(size);
  return ::operator new(size);
}

void KelObjectPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (Pools(size)) {
    ThePool().Free(block, size);
    return;
  }
  ::operator delete(block);  // clang leaves sized deallocation off by default
}
