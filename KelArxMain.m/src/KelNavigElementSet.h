// KelNavigElementSet: the elements that show one model object, in the order they were added: the
// values of the controller's element table. It is a KelListValKelBaseUnknown_var, the type the
// table's values are documented with, so that code reading the table through GetElementsList()
// reads these sets as such lists. It is made with room for one element (nearly every model object
// is shown once) and from the runtime's object pool, like the list's buffer, so neither the set
// nor its one element's slot costs a malloc call.
//
//   auto* elements = static_cast<KelListValKelBaseUnknown_var*>(controller->GetElementsList()->Get(key));
//   ... (*elements)[1] ... elements->Size() ...
#ifndef KelNavigElementSet_H
#define KelNavigElementSet_H

#include <cstddef>

#include "KelObjectPool.h"
#include "KelVar.h"

class KelNavigElementSet : public KelListValKelBaseUnknown_var {
 public:
  KelNavigElementSet() : KelListValKelBaseUnknown_var(1) {}

  // Deleted through the list's virtual destructor, a set still goes back with its own size.
  static void* operator new(std::size_t size) { return KelObjectPool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { KelObjectPool::Free(block, size); }
};

#endif
