// KelObjectPool: where the runtime's objects live. Small objects come from free lists, one per
// size class (8-byte steps), carved from chunks allocated in bulk; a freed block goes back to its
// list and its chunk is never returned to the system, since the pool lives until the process
// ends. So making and freeing a component, its extensions and its TIEs costs no malloc call and
// no malloc header. Blocks above the largest class use plain new/delete.
//
// Threads. The runtime runs on one thread, the one that made the first callback (the
// application's interaction thread). A second thread may make, use and free plain objects of its
// own: objects that publish no callback and subscribe to none. The pool's lists are guarded by a
// spin lock, uncontended in the usual case (one atomic exchange), so blocks are never given twice;
// the live counts per class stay plain counters, so objects made on two threads at once may leave
// them off. A second thread may not free (nor touch) an object that publishes or subscribes to
// callbacks, nor add or dispatch one: that changes the callback manager's table without a lock,
// under a dispatch that may be running on the first thread. Checked builds (Debug and sanitizers)
// stop such a call with a message (KelCallbackManager).
// The common cases (a block from its free list, or carved from its chunk) are inline: making a
// runtime object costs a few instructions besides the lock. A contended lock, a new chunk and
// sizes the lists do not serve go out of line.
// Under AddressSanitizer a freed block is poisoned and queued behind the other free blocks of
// its size, so a use after free of a pooled object is reported, even some time after the free.
//
// Classes declared with KEL_DECLARE_CLASS, and TIEs, are allocated here through their operator
// new and delete (a sized delete: the pool keeps no header to find a block's size).
//
//   void* block = KelObjectPool::Allocate(sizeof(MyObject));
//   KelObjectPool::Free(block, sizeof(MyObject));   // the same size as given to Allocate
#ifndef KelObjectPool_H
#define KelObjectPool_H

#include <atomic>
#include <cstddef>
#include <type_traits>

#include "KelMetaClass.h"

class KelObjectPool {
 public:
  // The largest alignment a pooled object may need: new's. A block is aligned as its size
  // allows, up to this.
  static constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

  // Throws std::bad_alloc when the system has no memory left, like new.
  static void* Allocate(std::size_t size) {
    if (size - 1 < kLargestPooled && _lists.inlineLists && _lists.TryLock()) {  // a size of 0 wraps
      SizeClass& sizeClass = _lists.classes[(size - 1) / kStep];
      const std::size_t blockBytes = ((size - 1) / kStep + 1) * kStep;
      void* block = sizeClass.freeList;
      if (block) {
        sizeClass.freeList = sizeClass.freeList->next;
      } else if (static_cast<std::size_t>(sizeClass.end - sizeClass.unused) >= blockBytes) {
        block = sizeClass.unused;
        sizeClass.unused += blockBytes;
      }
      _lists.Unlock();
      if (block) return block;
    }
    return AllocateOutOfLine(size);
  }
  // `size` is the one given to Allocate; a null block is ignored.
  static void Free(void* block, std::size_t size) noexcept {
    if (block && size - 1 < kLargestPooled && _lists.inlineLists && _lists.TryLock()) {
      FreeBlock* freed = static_cast<FreeBlock*>(block);
      FreeBlock*& freeList = _lists.classes[(size - 1) / kStep].freeList;
      freed->next = freeList;
      freeList = freed;
      _lists.Unlock();
      return;
    }
    FreeOutOfLine(block, size);
  }
  // True when blocks of that size come from the free lists.
  static bool Pools(std::size_t size) { return size != 0 && size <= kLargestPooled; }

  // The allocation of a runtime object: from the pool, counted as created for its class.
  static void* AllocateObject(std::size_t size, KelMetaClass* meta) {
    void* object = Allocate(size);
    if (meta) meta->CountCreated();
    return object;
  }
  static void FreeObject(void* object, std::size_t size, KelMetaClass* meta) noexcept {
    if (!object) return;
    if (meta) meta->CountDestroyed();
    Free(object, size);
  }

 private:
  static constexpr std::size_t kStep = 8;
  static constexpr std::size_t kLargestPooled = 512;
  static constexpr std::size_t kClasses = kLargestPooled / kStep;

  struct FreeBlock {
    FreeBlock* next;
  };
  struct SizeClass {
    FreeBlock* freeList = nullptr;
    // The part of the newest chunk not yet given out: blocks are carved only when needed, so
    // untouched pages cost no memory.
    char* unused = nullptr;
    char* end = nullptr;
    // Under AddressSanitizer the free list is a queue: freed blocks go behind this one, so a
    // block is given again late.
    FreeBlock* lastFree = nullptr;
  };
  // The lists and their lock. Made before any code runs (constant initialisation) and with
  // nothing to destroy, so objects may be made and freed from any static initialiser or
  // destructor, in any library.
  struct Lists {
    bool TryLock() { return !lock.exchange(true, std::memory_order_acquire); }
    void Unlock() { lock.store(false, std::memory_order_release); }

    std::atomic<bool> lock{false};
    // False under AddressSanitizer, whose free lists are queues of poisoned blocks that only
    // the out-of-line code opens; set by the library, so a caller built otherwise agrees.
    bool inlineLists;
    SizeClass classes[kClasses];
    // Under AddressSanitizer, the newest chunk, at the head of a chain through them all: the
    // leak checker reads no poisoned word, so it cannot follow the free lists, and this chain
    // in plain memory keeps every chunk reachable. (Leaked runtime objects show in the live
    // counts per class.)
    char* newestChunk;
  };
  static_assert(std::is_trivially_destructible<Lists>::value, "the pool outlives every object");

  static void* AllocateOutOfLine(std::size_t size);
  static void FreeOutOfLine(void* block, std::size_t size) noexcept;

  static Lists _lists;
};

#endif
