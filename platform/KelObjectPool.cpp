#include "KelObjectPool.h"

#include <new>
#include <thread>
#include <type_traits>

#include "KelAddressSanitizer.h"

KelObjectPool::Lists KelObjectPool::_lists{{false}, !KEL_ADDRESS_SANITIZER, {}, nullptr};

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

// Holds the lock, waiting for it while another thread has it.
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

}  // namespace

void* KelObjectPool::AllocateOutOfLine(std::size_t size) {
  if (!Pools(size)) return ::operator new(size);
  const std::size_t index = (size - 1) / kStep;
  const std::size_t blockBytes = (index + 1) * kStep;
  Guard guard(_lists.lock);
  SizeClass& sizeClass = _lists.classes[index];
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
    // The chunk's link takes new's alignment, which keeps every block's.
    *reinterpret_cast<char**>(sizeClass.unused) = _lists.newestChunk;
    _lists.newestChunk = sizeClass.unused;
    sizeClass.unused += kAlignment;
#endif
  }
  void* block = sizeClass.unused;
  sizeClass.unused += blockBytes;
  return block;
}

void KelObjectPool::FreeOutOfLine(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!Pools(size)) {
    ::operator delete(block);  // clang leaves sized deallocation off by default
    return;
  }
  FreeBlock* freed = static_cast<FreeBlock*>(block);
  const std::size_t index = (size - 1) / kStep;
  Guard guard(_lists.lock);
  SizeClass& sizeClass = _lists.classes[index];
#if KEL_ADDRESS_SANITIZER
  // Every byte of a free block is poisoned, its link too: the pool opens the link only for the
  // moment it reads or writes it, so any other touch of a freed object is reported.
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
