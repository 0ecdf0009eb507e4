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

#include <cstddef>

#include "KelMetaClass.h"

class KelObjectPool {
 public:
  // The largest alignment a pooled object may need: new's. A block is aligned as its size
  // allows, up to this.
  static constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

  // Throws std::bad_alloc when the system has no memory left, like new.
  static void* Allocate(std::size_t size);
  // `size` is the one given to Allocate; a null block is ignored.
  static void Free(void* block, std::size_t size) noexcept;
  // True when blocks of that size come from the free lists.
  static bool Pools(std::size_t size);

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
};

#endif
